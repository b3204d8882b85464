#pragma once
// A one-page PDF with one optional-content layer that holds all drawing.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/core/result.h"
#include "src/pdf/writer/content_stream.h"
#include "src/pdf/writer/pdf_writer.h"

namespace linewright::engine::pdf {

class PdfDocument {
 public:
  // State a drawing layer keeps for the whole document (embedded fonts, for example) and
  // writes out once, just before the file is assembled.
  class Extension {
   public:
    virtual ~Extension() = default;
    // Called once by save(), in the order the extensions were added; a failure ends save().
    virtual Status finish(PdfWriter& writer) = 0;
  };
  // The extension stored under `key`, or nullptr.
  Extension* extension(std::string_view key);
  // Stores `ext` under `key` (replacing nothing: an existing key keeps its extension) and returns it.
  Extension& addExtension(std::string key, std::unique_ptr<Extension> ext);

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
  std::vector<std::pair<std::string, std::unique_ptr<Extension>>> m_extensions;
};

}  // namespace linewright::engine::pdf
