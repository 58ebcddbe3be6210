/*
 * Turns an image into JPEG bytes in memory, with the markers, chroma sampling and scan layout set
 * by hand. The size-limited entry point runs the full encoder again at each lower quality until
 * the result fits, then records that quality. Each run builds its own libjpeg state and output
 * buffer, so nothing carries over between attempts.
 */
#include "tools/skinpaint/JpegWriter.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace skinpaint {

namespace {

// An exception must not unwind through libjpeg's C frames, and a tool has nothing to save.
[[noreturn]] void Fail(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  std::fprintf(stderr, "skinpaint: libjpeg: %s\n", message);
  std::exit(1);
}

// The XMP packet a photo editor would leave behind: the decoder passes it by.
QByteArray XmpSegment(const QString& description) {
  QByteArray segment("http://ns.adobe.com/xap/1.0/");
  // The identifier ends in a NUL that belongs to the segment; building the array from a literal
  // stops before it, so it is appended by itself.
  segment.append('\0');
  segment.append(
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
      "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
      "xmp:CreatorTool=\"Quillmere skinpaint\"><dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">");
  segment.append(description.toUtf8());
  segment.append(
      "</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>"
      "<?xpacket end=\"r\"?>");
  return segment;
}

}  // namespace

JpegWriter::JpegWriter(Encoding encoding, QString description)
    : encoding_(encoding), description_(std::move(description)) {}

QByteArray JpegWriter::Encode(const QImage& source, int quality) const {
  // Three bytes per pixel in R, G, B order match the component count and colour space declared
  // below.
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jerr.error_exit = [](j_common_ptr c) { Fail(c); };
  // A null buffer and zero size make libjpeg allocate the output itself and grow it as needed; the
  // memory stays ours to free.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width());
  cinfo.image_height = static_cast<JDIMENSION>(image.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // This reads in_color_space, so that must be set first, and it overwrites the other parameters,
  // so they must be set after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, JCS_YCbCr);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.dct_method = JDCT_ISLOW;
  // jpeg_set_colorspace chose the markers for YCbCr; both are wanted, the JFIF one at 1.02.
  cinfo.write_JFIF_header = TRUE;
  cinfo.JFIF_major_version = 1;
  cinfo.JFIF_minor_version = 2;
  cinfo.density_unit = 1;
  cinfo.X_density = 96;
  cinfo.Y_density = 96;
  cinfo.write_Adobe_marker = TRUE;
  if (encoding_ == Encoding::kProgressive420) {
    // Luma at 2 x 2 against chroma at 1 x 1 halves the chroma both ways: a 16 x 16 pixel unit
    // holds four Y blocks, one Cb and one Cr.
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
      cinfo.comp_info[c].h_samp_factor = 1;
      cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_simple_progression(&cinfo);
  } else {
    for (int c = 0; c < 3; ++c) {
      cinfo.comp_info[c].h_samp_factor = 1;
      cinfo.comp_info[c].v_samp_factor = 1;
    }
    // Huffman tables are computed from this picture instead of taken from the standard set, for a
    // smaller file at the cost of another pass.
    cinfo.optimize_coding = TRUE;
    // With full chroma an MCU is one 8x8 block, so this restarts after every row of blocks.
    cinfo.restart_interval = static_cast<unsigned int>((image.width() + 7) / 8);
  }

  jpeg_start_compress(&cinfo, TRUE);
  const QByteArray xmp = XmpSegment(description_);
  // Extra markers are accepted only after compression starts and before the first scanline is
  // written.
  jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(xmp.constData()),
                    static_cast<unsigned int>(xmp.size()));
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows are fetched one by one because QImage pads its scanlines to four bytes; libjpeg does
    // not write to the row despite the cast.
    JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The bytes are copied once finishing has settled buffer and size, and before the buffer is
  // freed.
  QByteArray data(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return data;
}

// Tries at most 66 qualities, 95 to 30 inclusive; when none fits, quality_ keeps its earlier
// value.
QByteArray JpegWriter::EncodeWithin(const QImage& image, qsizetype limit) {
  for (int q = 95; q >= 30; --q) {
    QByteArray data = Encode(image, q);
    if (data.size() <= limit) {
      quality_ = q;
      return data;
    }
  }
  throw std::runtime_error("the picture does not fit the size limit at any usable quality");
}

}  // namespace skinpaint
