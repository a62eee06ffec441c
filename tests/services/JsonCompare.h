#pragma once
#include "services/Json.h"

#include <QTest>
#include <nlohmann/json.hpp>

// QCOMPARE cannot take JSON values (their conversions confuse its overloads).
#define JSON_COMPARE(actual, expected)                                                                  \
    QVERIFY2(ombrel::Json(actual) == ombrel::Json(expected),                                          \
             qPrintable(QString::fromStdString(ombrel::Json(actual).dump()) + QStringLiteral(" ≠ ")   \
                        + QString::fromStdString(ombrel::Json(expected).dump())))
