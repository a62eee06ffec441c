#pragma once
// Writes "[Content_Types].xml": defaults by extension, then overrides by part.
#include <QList>
#include <QPair>
#include <QByteArray>
#include <QString>

namespace ombrel::exchange {

// Parts named by a number, 1 to `count` of ContentTypes: "/ppt/slides/slide"
// + number + ".xml".
struct NumberedParts {
    QString before;
    QString after;
    QString type;
};

struct ContentTypes {
    QList<QPair<QString, QString>> defaults;  // extension, content type
    // Overridden before `overrides`, number by number: the first number of
    // each series in turn, then the second… A presentation names thousands of
    // slides and notes pages, which are not made into names one by one.
    QList<NumberedParts> numbered;
    int numberedCount = 0;
    QList<QPair<QString, QString>> overrides; // part name with leading "/", content type
};

QByteArray contentTypesXml(const ContentTypes &types);

} // namespace ombrel::exchange
