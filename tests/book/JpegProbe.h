#pragma once

#include <QByteArray>
#include <string>
#include <vector>

// What libjpeg reports about a JPEG file: its header, its markers, and whether the whole image
// decodes without error or warning.
struct JpegProbe {
  bool ok = false;
  std::string error;
  int width = 0, height = 0, components = 0, precision = 0;
  bool ycbcr = false;
  bool progressive = false;
  bool multiple_scans = false;
  unsigned restart_interval = 0;
  bool jfif = false;
  int jfif_major = 0, jfif_minor = 0;
  bool adobe = false;
  // Sampling factors per component, horizontal then vertical.
  std::vector<std::pair<int, int>> sampling;
  // APPn numbers (1 to 15, JFIF's APP0 and Adobe's APP14 excepted) of the segments present.
  std::vector<int> other_app_segments;
  int decoded_rows = 0;
  int warnings = 0;

  static JpegProbe Read(const QByteArray& file);
};
