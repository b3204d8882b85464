#include "src/pdf/writer/pdf_document.h"

#include <cmath>

namespace linewright::engine::pdf {
namespace {
// The page box is written to four decimals, cut rather than rounded (A4: 595.2756 x 841.8898).
double truncated(double points) { return std::floor(points * 10000.0) / 10000.0; }
}  // namespace

PdfDocument::PdfDocument(std::string title, double pageWidthMm, double pageHeightMm, std::string layerName)
    : m_title(std::move(title)),
      m_layerName(std::move(layerName)),
      m_widthPt(ContentStream::toPoints(pageWidthMm)),
      m_heightPt(ContentStream::toPoints(pageHeightMm)) {}

std::string PdfDocument::resourceName(std::map<ObjectId, std::string>& names, const char* prefix, ObjectId id) {
  auto it = names.find(id);
  if (it != names.end()) return it->second;
  std::string name = prefix + std::to_string(names.size() + 1);
  names.emplace(id, name);
  return name;
}

std::string PdfDocument::fontResource(ObjectId font) { return resourceName(m_fonts, "F", font); }
std::string PdfDocument::xobjectResource(ObjectId xobject) { return resourceName(m_xobjects, "Im", xobject); }
std::string PdfDocument::extGStateResource(ObjectId state) { return resourceName(m_states, "GS", state); }

std::string PdfDocument::resourceDict(const std::map<ObjectId, std::string>& names) {
  std::string out = "<<";
  for (const auto& [id, name] : names) out += " /" + name + ' ' + std::to_string(id) + " 0 R";
  return out + " >>";
}

PdfDocument::Extension* PdfDocument::extension(std::string_view key) {
  for (auto& [k, ext] : m_extensions)
    if (k == key) return ext.get();
  return nullptr;
}

PdfDocument::Extension& PdfDocument::addExtension(std::string key, std::unique_ptr<Extension> ext) {
  if (Extension* existing = extension(key)) return *existing;
  m_extensions.emplace_back(std::move(key), std::move(ext));
  return *m_extensions.back().second;
}

Result<std::vector<std::uint8_t>> PdfDocument::save() {
  // The last line of defence: drawing code that forgot its own check still cannot write a
  // number that makes the file unreadable.
  if (const std::string problem = pageNumberProblem(m_content.text()); !problem.empty()) {
    return fail("a number on the page is too large for a PDF file: " + problem);
  }
  for (auto& [key, ext] : m_extensions) {
    if (Status st = ext->finish(m_writer); !st) return fail(st.error());
  }
  const ObjectId catalog = m_writer.reserve();
  const ObjectId pages = m_writer.reserve();
  const ObjectId page = m_writer.reserve();
  const ObjectId layer = m_writer.reserve();
  const ObjectId info = m_writer.reserve();

  // All drawing sits inside the layer's marked-content section, balanced within this one stream.
  std::string stream;
  stream.reserve(m_content.text().size() + 32);
  stream += "/OC /oc1 BDC\n";
  stream += m_content.text();
  stream += "EMC\n";
  const ObjectId contents = m_writer.addStream(
      "", std::span(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()));

  const std::string ocg = std::to_string(layer) + " 0 R";
  m_writer.set(layer, "<< /Type /OCG /Name " + pdfTextString(m_layerName) + " >>");
  m_writer.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) +
                            " 0 R /OCProperties << /OCGs [" + ocg + "] /D << /Order [" + ocg + "] /ON [" + ocg +
                            "] /BaseState /ON >> >> >>");
  m_writer.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");

  std::string resources = "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Properties << /oc1 " + ocg + " >>";
  if (!m_fonts.empty()) resources += " /Font " + resourceDict(m_fonts);
  if (!m_xobjects.empty()) resources += " /XObject " + resourceDict(m_xobjects);
  if (!m_states.empty()) resources += " /ExtGState " + resourceDict(m_states);
  resources += " >>";
  m_writer.set(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 " +
                         pdfNumber(truncated(m_widthPt)) + ' ' + pdfNumber(truncated(m_heightPt)) + "] /Resources " + resources +
                         " /Contents " + std::to_string(contents) + " 0 R >>");
  m_writer.set(info, "<< /Title " + pdfTextString(m_title) + " /Producer (Linewright) >>");
  return m_writer.finish(catalog, info);
}

}  // namespace linewright::engine::pdf
