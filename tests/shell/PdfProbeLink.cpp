// The report tests' PDF probe (poppler tools) serves the order road tests too.
#include "platform/report/PdfProbe.cpp"
