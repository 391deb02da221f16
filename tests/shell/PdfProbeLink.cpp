// The report tests' PDF probe (poppler tools) serves the shell's print and order road tests too.
#include "platform/report/PdfProbe.cpp"
