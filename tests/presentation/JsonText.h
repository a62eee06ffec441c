#pragma once
// JSON in tests: written with single quotes for legibility, and compared
// through its text, since QCOMPARE cannot print a Json value.
#include "services/Json.h"

#include <QString>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

inline ombrel::Json js(std::string text)
{
    std::replace(text.begin(), text.end(), '\'', '"');
    return ombrel::Json::parse(text);
}

#define QCOMPARE_JSON(actual, expected)                                                   \
    QCOMPARE(QString::fromStdString(ombrel::Json(actual).dump()),                        \
             QString::fromStdString(ombrel::Json(expected).dump()))
