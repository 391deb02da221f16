#pragma once

namespace kvx::units {

// The report works in millimetres. Layout values come in other units too:
// report pixels at the print zoom of 250 % (96 dpi x 2.5 = 9.45 pixels per
// mm), pixels of a 96-dpi screen (3.78 pixels per mm), tenths of a mm, and
// font sizes in points.
inline constexpr double kReportPixelsPerMm = 9.45;
inline constexpr double kScreenPixelsPerMm = 3.78;
inline constexpr double kPointsPerMm = 72.0 / 25.4;
// PostScript device space of the page: 1/600 inch.
inline constexpr double kDeviceUnitsPerMm = 600.0 / 25.4;

inline constexpr double ReportPixelsToMm(double px) {
    return px / kReportPixelsPerMm;
}
inline constexpr double MmToReportPixels(double mm) {
    return mm * kReportPixelsPerMm;
}
inline constexpr double ScreenPixelsToMm(double px) {
    return px / kScreenPixelsPerMm;
}
inline constexpr double MmToScreenPixels(double mm) {
    return mm * kScreenPixelsPerMm;
}
inline constexpr double TenthMmToMm(double tenths) {
    return tenths / 10.0;
}
inline constexpr double PointsToMm(double pt) {
    return pt / kPointsPerMm;
}
inline constexpr double MmToPoints(double mm) {
    return mm * kPointsPerMm;
}

} // namespace kvx::units
