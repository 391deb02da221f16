// The report tests' PDF probe (poppler tools) serves the poster tests too.
#include "platform/report/PdfProbe.cpp"
