#pragma once

class Cglt30_loaderDoc;
class QWidget;

// A damaged file can hold what no view lets the user type; none of it may reach
// a meter. True, and the user told each value with what it may be, when the
// document holds such a value.
bool RefuseFieldsOutOfRange(QWidget* parent, Cglt30_loaderDoc& document);
