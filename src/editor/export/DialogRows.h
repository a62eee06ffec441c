#pragma once
// The pieces the export dialogs are made of, so that they read alike.
#include <QString>

class QLabel;
class QWidget;

namespace ombrel::editor {

// The width of an export dialog's content: a known width lets wrapped rows
// ask for the height they need.
constexpr int exportContentWidth = 420;

// A row's bold heading.
QLabel *rowLabel(const QString &text, QWidget *parent);
// A paragraph that wraps.
QLabel *wrapped(const QString &text, QWidget *parent);

} // namespace ombrel::editor
