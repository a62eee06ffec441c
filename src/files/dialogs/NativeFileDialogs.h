#pragma once
// The platform's own open and save dialogs behind FileDialogs.
#include "files/FileDialogs.h"

class QWidget;

namespace ombrel::files {

class NativeFileDialogs final : public FileDialogs {
public:
    explicit NativeFileDialogs(QWidget *parent = nullptr) : m_parent(parent) {}

    QStringList openFiles(const QList<FileFilter> &filters) override;
    std::optional<QString> openFile(const FileFilter &filter) override;
    std::optional<QString> saveFile(const QString &proposal, const FileFilter &filter) override;

    // "Name (*.a *.b)" lines joined by ";;", as QFileDialog takes them.
    static QString nameFilters(const QList<FileFilter> &filters);

private:
    QWidget *m_parent;
};

} // namespace ombrel::files
