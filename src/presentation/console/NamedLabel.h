#pragma once
// The console's labels are found by their object names (by its callers and
// by the tests): one way of making them, shared by the console's parts.
#include <QLabel>
#include <QString>

namespace ombrel::presentation {

inline QLabel *named(const char *name, QWidget *parent, const QString &text = {})
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace ombrel::presentation
