// The report tests' PDF probe (poppler tools) serves the sample station's print test too.
#include "platform/report/PdfProbe.cpp"
