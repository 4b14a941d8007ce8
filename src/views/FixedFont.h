#pragma once
#include <QFont>

// The fixed-pitch Japanese face of the monitor and trend windows; IPA Gothic
// stands in where it is not installed.
QFont FixedFont();
