// The report tests' PDF probe (poppler tools) serves the order tests too.
#include "platform/report/PdfProbe.cpp"
