#pragma once
// The presentation-wide parts of an export: presentation, its properties,
// view, table styles and the extended (app) properties.
#include "exchange/pptx/PptxModel.h"

#include <QString>

namespace ombrel::exchange {

// rIds: masters 1..M, slides M+1..M+N, then the notes master.
QString presentationXml(const PptxModel &model, int slideCount);
QString presPropsXml();
QString viewPropsXml();
QString tableStylesXml();
QString appPropertiesXml(int slideCount, int hiddenCount);

} // namespace ombrel::exchange
