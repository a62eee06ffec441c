#pragma once
// The platform's own open and save dialogs behind FileDialogs.
#include "files/FileDialogs.h"

#include <functional>

class QWidget;

namespace ombrel::files {

class NativeFileDialogs final : public FileDialogs {
public:
    explicit NativeFileDialogs(QWidget *parent = nullptr) : m_parent(parent) {}

    // The folder the dialogs start in, asked at each opening; a save proposal
    // that is a bare name goes into it. Empty, or without it: the dialog's
    // own choice (the folder used last, at first the one the program was
    // started from).
    void setStartFolder(std::function<QString()> folder) { m_folder = std::move(folder); }

    QStringList openFiles(const QList<FileFilter> &filters) override;
    std::optional<QString> openFile(const FileFilter &filter) override;
    std::optional<QString> saveFile(const QString &proposal, const FileFilter &filter) override;

    // "Name (*.a *.b)" lines joined by ";;", as QFileDialog takes them.
    static QString nameFilters(const QList<FileFilter> &filters);

private:
    QString folder() const;

    QWidget *m_parent;
    std::function<QString()> m_folder;
};

} // namespace ombrel::files
