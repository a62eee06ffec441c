#pragma once
// The file types of the open and save dialogs.
#include <QList>
#include <QString>
#include <QStringList>

namespace ombrel::files {

enum class FileType { Ombrel, Txt, Pptx, Docx, Json, Srt, Vtt };

struct FileFilter {
    QString name;          // "Vadoduzi Ombrel"
    QStringList extensions; // without the dot; "*" for every file
    bool operator==(const FileFilter &) const = default;
};

// "ombrel", "txt", "pptx", "docx", "json", "srt", "vtt"
QString typeKey(FileType type);
FileFilter filterFor(FileType type);

// The type whose extension ends the proposal (any letter case); Ombrel
// for any other ending.
FileType saveTypeFor(QStringView proposal);

// The two filters of the multi-file open dialog for scripts.
QList<FileFilter> scriptOpenFilters();

// A name ending in ".txt" or ".ombrel", any letter case.
bool isScriptFileName(QStringView name);

} // namespace ombrel::files
