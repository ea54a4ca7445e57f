#pragma once

#include "model/DisplayFormat.h"

#include <QList>

class QWidget;
class TkmPictureView;
class TkmView;

// The editors of one aspect of an object: picture ("图片"), highlight
// ("条件高亮度"), display format ("变量格式"), additional attributes
// ("对象tag") and restrictions ("对象限定"). Each answers whether something
// changed.
namespace km::design {

bool EditPicture(QWidget* parent, TkmPictureView& view);
// Starts from the last object of the selection and gives every text object
// of it the highlight.
bool EditHighlight(QWidget* parent, const QList<TkmView*>& selection);
// The format word and its custom format text.
bool EditDisplayFormat(QWidget* parent, km::FormatSpec& spec);
bool EditTag(QWidget* parent, TkmView& view);
// Starts from the last object of the selection and gives every object the
// seven restriction bits.
bool EditRestrictions(QWidget* parent, const QList<TkmView*>& selection);

}  // namespace km::design
