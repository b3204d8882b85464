#pragma once
// A one-page PDF with one optional-content layer that holds all drawing.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "src/core/result.h"
#include "src/pdf/writer/content_stream.h"
#include "src/pdf/writer/pdf_writer.h"

namespace linewright::engine::pdf {

class PdfDocument {
 public:
  // Page size in millimetres; `layerName` names the one layer all drawing goes into.
  PdfDocument(std::string title, double pageWidthMm, double pageHeightMm, std::string layerName);

  PdfWriter& writer() { return m_writer; }
  ContentStream& content() { return m_content; }

  // Resource names for the page ("F1", "Im1", "GS1"); the same object always gets the same name.
  std::string fontResource(ObjectId font);
  std::string xobjectResource(ObjectId xobject);
  std::string extGStateResource(ObjectId state);

  // Assembles page, layer, catalog and information dictionary and writes the file.
  Result<std::vector<std::uint8_t>> save();

 private:
  std::string resourceName(std::map<ObjectId, std::string>& names, const char* prefix, ObjectId id);
  static std::string resourceDict(const std::map<ObjectId, std::string>& names);

  std::string m_title;
  std::string m_layerName;
  double m_widthPt;
  double m_heightPt;
  PdfWriter m_writer;
  ContentStream m_content;
  std::map<ObjectId, std::string> m_fonts;
  std::map<ObjectId, std::string> m_xobjects;
  std::map<ObjectId, std::string> m_states;
};

}  // namespace linewright::engine::pdf
