#pragma once
// The look of an exported presentation: masters, layouts, themes and notes
// master copied into every export, and which layout serves which slide.
#include "script/Result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace ombrel::exchange {

struct ModelMaster {
    QString id;   // the p:sldMasterId id
    QString path; // part path, no leading "/"
};

struct PptxModel {
    QString name;                                   // file name; empty for the built-in model
    QList<QPair<QString, QByteArray>> files;        // parts copied into each export, in order
    QList<QPair<QString, QString>> types;           // overrides: "/part", content type
    QList<QPair<QString, QString>> defaults;        // extension, content type (not rels, xml)
    QList<ModelMaster> masters;
    QString notesMaster;                            // empty: none
    QString theme;
    QString cover;
    QString sub;
    QString grid;                                   // empty: none
    QString coverName;
    QString subName;
    QString sldSz;
    QString notesSz;
    QString textStyle;

    bool isBuiltIn() const { return name.isEmpty(); }
    bool hasFile(const QString &path) const;
};

// The model carried by the application (resources under exchange/model).
const PptxModel &builtInModel();

// The bytes of a part of the built-in model ("ppt/theme/theme2.xml").
QByteArray builtInPart(const QString &path);

// The masters, layouts and theme of a chosen .pptx. Fails with
// "o ficheiro não é um PowerPoint (.pptx)", "o PowerPoint não tem master"
// or "o PowerPoint não tem layouts", or with what unpackPresentation tells.
Result<PptxModel> readModel(const QByteArray &bytes, const QString &fileName);

inline const QString NotPowerPoint = QStringLiteral("o ficheiro não é um PowerPoint (.pptx)");

} // namespace ombrel::exchange
