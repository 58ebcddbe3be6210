#include "tests/book/JpegProbe.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  int warnings;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg reports fatal errors by a callback that must not return; jumping back keeps the
// C++ side of the test out of libjpeg's C frames.
void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) ++reinterpret_cast<ErrorManager*>(cinfo->err)->warnings;
}

// The objects of this frame are plain data, so jumping out of it skips no destructor.
bool Decode(const QByteArray& file, JpegProbe& probe, ErrorManager& err) {
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = ErrorExit;
  err.base.emit_message = EmitMessage;
  err.warnings = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.constData()),
               static_cast<unsigned long>(file.size()));
  // APP14 is left to libjpeg, which reads the Adobe marker only when it does not save it.
  for (int m = 1; m <= 15; ++m) {
    if (m != 14) jpeg_save_markers(&cinfo, JPEG_APP0 + m, 0xFFFF);
  }
  jpeg_read_header(&cinfo, TRUE);
  probe.width = static_cast<int>(cinfo.image_width);
  probe.height = static_cast<int>(cinfo.image_height);
  probe.components = cinfo.num_components;
  probe.precision = cinfo.data_precision;
  probe.ycbcr = cinfo.jpeg_color_space == JCS_YCbCr;
  probe.progressive = cinfo.progressive_mode != 0;
  probe.multiple_scans = jpeg_has_multiple_scans(&cinfo) != 0;
  probe.restart_interval = cinfo.restart_interval;
  probe.jfif = cinfo.saw_JFIF_marker != 0;
  probe.jfif_major = cinfo.JFIF_major_version;
  probe.jfif_minor = cinfo.JFIF_minor_version;
  probe.adobe = cinfo.saw_Adobe_marker != 0;
  for (int c = 0; c < cinfo.num_components; ++c) {
    probe.sampling.emplace_back(cinfo.comp_info[c].h_samp_factor, cinfo.comp_info[c].v_samp_factor);
  }
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
    probe.other_app_segments.push_back(m->marker - JPEG_APP0);
  }
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  static unsigned char row[3 * 4096];
  if (cinfo.output_width > 4096) {
    std::snprintf(err.message, sizeof err.message, "wider than the test decodes");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  JSAMPROW rows[1] = {row};
  while (cinfo.output_scanline < cinfo.output_height) {
    probe.decoded_rows += static_cast<int>(jpeg_read_scanlines(&cinfo, rows, 1));
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

JpegProbe JpegProbe::Read(const QByteArray& file) {
  JpegProbe probe;
  ErrorManager err{};
  probe.ok = Decode(file, probe, err);
  probe.warnings = err.warnings;
  if (!probe.ok) probe.error = err.message;
  return probe;
}
