#pragma once
// A script text seen as lines with their offsets.
#include <QList>
#include <QString>
#include <QStringList>

namespace ombrel::editor {

class TextLines {
public:
    explicit TextLines(const QString &text);

    const QString &text() const { return m_text; }
    const QStringList &lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    const QString &line(int n) const { return m_lines[n]; }
    bool blank(int n) const;   // also true beyond the last line
    int start(int n) const { return m_starts[n]; }
    int end(int n) const { return m_starts[n] + int(m_lines[n].size()); }
    int lineOf(int position) const;
    int columnOf(int position) const { return position - start(lineOf(position)); }
    int position(int line, int column) const;

private:
    QString m_text;
    QStringList m_lines;
    QList<int> m_starts;
};

} // namespace ombrel::editor
