// make_icon OUT_DIR SIZE...
// Draws the program icon (an operator panel: a dark case, its touch screen with a lamp, a switch
// and a bar graph, and a row of keys under the screen) and writes
//   OUT_DIR/qx.svg                 the icon for any size,
//   OUT_DIR/<SIZE>/qx.png          the icon at each size,
//   OUT_DIR/program_icon_data.cpp  the same PNG files compiled into the programs.
// Shapes lie on a 16-unit grid of a 256-unit square, so at 16 pixels their edges fall on whole
// pixels; below 32 pixels the small details are left out.
#include <cairo-svg.h>
#include <cairo.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void RoundedRect(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
  cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, double r0, double g0, double b0, double r1, double g1,
                      double b1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(p, 0, r0, g0, b0);
  cairo_pattern_add_color_stop_rgb(p, 1, r1, g1, b1);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// The icon in a 256-unit square; `detail` false for the small sizes.
void Draw(cairo_t* cr, bool detail) {
  // The case.
  RoundedRect(cr, 16, 32, 240, 224, detail ? 24 : 16);
  VerticalGradient(cr, 32, 224, 0.34, 0.38, 0.44, 0.14, 0.16, 0.20);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.08, 0.09, 0.11);
  cairo_set_line_width(cr, detail ? 4 : 8);
  cairo_stroke(cr);

  // The touch screen.
  RoundedRect(cr, 32, 48, 224, 176, detail ? 8 : 2);
  VerticalGradient(cr, 48, 176, 0.20, 0.55, 0.88, 0.08, 0.27, 0.56);
  cairo_fill(cr);

  // A green lamp on the screen, with its light.
  const double lampX = detail ? 80 : 88, lampY = detail ? 104 : 112, lampR = detail ? 28 : 40;
  cairo_arc(cr, lampX, lampY, lampR, 0, 2 * M_PI);
  cairo_pattern_t* glow = cairo_pattern_create_radial(lampX - lampR / 3, lampY - lampR / 3, lampR / 8, lampX, lampY, lampR);
  cairo_pattern_add_color_stop_rgb(glow, 0, 0.75, 1.0, 0.70);
  cairo_pattern_add_color_stop_rgb(glow, 1, 0.12, 0.68, 0.20);
  cairo_set_source(cr, glow);
  cairo_pattern_destroy(glow);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.04, 0.30, 0.08);
  cairo_set_line_width(cr, detail ? 4 : 8);
  cairo_stroke(cr);

  if (detail) {
    // A switch: a raised orange button.
    RoundedRect(cr, 128, 72, 208, 120, 8);
    VerticalGradient(cr, 72, 120, 1.0, 0.72, 0.30, 0.90, 0.45, 0.05);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.50, 0.22, 0.0);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // A bar graph along the screen's foot.
    const double bars[][2] = {{128, 148}, {148, 136}, {168, 156}, {188, 140}};
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.90);
    for (const auto& b : bars) {
      cairo_rectangle(cr, b[0], b[1], 14, 164 - b[1]);
      cairo_fill(cr);
    }
    cairo_rectangle(cr, 44, 148, 64, 8);
    cairo_fill(cr);
  } else {
    // The switch as one block.
    cairo_rectangle(cr, 144, 80, 64, 48);
    cairo_set_source_rgb(cr, 1.0, 0.62, 0.15);
    cairo_fill(cr);
  }

  // The keys under the screen.
  const int keys = detail ? 4 : 2;
  const double width = detail ? 36 : 64, gap = detail ? 12 : 32, top = 192, bottom = 208;
  double x = 128 - (keys * width + (keys - 1) * gap) / 2;
  for (int i = 0; i < keys; ++i, x += width + gap) {
    RoundedRect(cr, x, top, x + width, bottom, detail ? 4 : 1);
    cairo_set_source_rgb(cr, 0.82, 0.84, 0.86);
    cairo_fill(cr);
  }
}

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

std::vector<unsigned char> RenderPng(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, size / 256.0, size / 256.0);
  Draw(cr, size >= 32);
  cairo_destroy(cr);
  std::vector<unsigned char> png;
  cairo_surface_write_to_png_stream(surface, Collect, &png);
  cairo_surface_destroy(surface);
  return png;
}

bool WriteFile(const std::filesystem::path& path, const std::string& data) {
  const std::filesystem::path temp = path.string() + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  if (std::fclose(f) != 0 || !ok) return false;
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: make_icon OUT_DIR SIZE...\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);

  std::string source =
      "// Generated by make_icon (platform/ui/icon/make_icon_main.cpp); edit the drawing there.\n"
      "#include \"platform/ui/icon/program_icon.h\"\n\n"
      "namespace qxres {\n\n"
      "plat::IconBundle ProgramIcon() {\n";
  std::string table;
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "make_icon: bad size %s\n", argv[i]);
      return 2;
    }
    const std::vector<unsigned char> png = RenderPng(size);
    std::filesystem::create_directories(out / std::to_string(size), ec);
    if (png.empty() || !WriteFile(out / std::to_string(size) / "qx.png", std::string(png.begin(), png.end()))) {
      std::fprintf(stderr, "make_icon: cannot write the %d-pixel icon into %s\n", size, out.c_str());
      return 1;
    }
    const std::string name = "k" + std::to_string(size);
    source += "  static const unsigned char " + name + "[] = {";
    for (size_t b = 0; b < png.size(); ++b) {
      if (b % 20 == 0) source += "\n     ";
      source += " " + std::to_string(png[b]) + ",";
    }
    source += "\n  };\n";
    table += "      {" + std::to_string(size) + ", plat::Bytes(" + name + ", " + name + " + sizeof " + name + ")},\n";
  }
  source += "  return {\n" + table + "  };\n}\n\n}  // namespace qxres\n";
  if (!WriteFile(out / "program_icon_data.cpp", source)) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", (out / "program_icon_data.cpp").c_str());
    return 1;
  }

  const std::string svgPath = (out / "qx.svg").string();
  cairo_surface_t* svg = cairo_svg_surface_create(svgPath.c_str(), 256, 256);
  cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(svg);
  Draw(cr, true);
  cairo_destroy(cr);
  cairo_surface_finish(svg);
  const bool svgOk = cairo_surface_status(svg) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(svg);
  if (!svgOk) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", svgPath.c_str());
    return 1;
  }
  return 0;
}
