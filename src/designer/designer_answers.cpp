// The designer's answers from the workshop command's own request, job and design file.
#include "designer/designer_answers.h"

#include <set>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "command/design_file.h"
#include "command/frets_job.h"
#include "command/option_table.h"
#include "command/request_options.h"
#include "designer/page_assets.h"
#include "formats/board_view.h"
#include "frets/option_names.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

using Json = nlohmann::json;

DesignerAnswer JsonAnswer(int status, const Json& json) {
  // Replacement characters in place of bytes that are not UTF-8: a refusal quotes what was typed.
  return {status, "application/json", json.dump(-1, ' ', false, Json::error_handler_t::replace), {}};
}

DesignerAnswer Refused(const Refusal& refusal) {
  return JsonAnswer(400, {{"option", refusal.option}, {"message", refusal.Message()}});
}

// The options the page's form has: every one a design keeps but the format, which each
// download gives.
bool InForm(const OptionRow& row) { return KeptInDesign(row) && LongName(row) != kFormatOption; }

const OptionRow* RowNamed(const std::string& name, bool printing) {
  for (const OptionRow& row : OptionTable()) {
    const std::string longName = LongName(row);
    const bool printingsOwn = longName == kPrinterOption || longName == kCopiesOption;
    if (longName == "--" + name && (InForm(row) || (printing && printingsOwn))) return &row;
  }
  return nullptr;
}

constexpr std::string_view kFilePrefix = "file:";

// A file's text beside the option that names it: "file:scala" with "scala".
std::optional<Refusal> GivenFile(const std::string& name, const std::string& text, CommandTexts& texts,
                                 const httplib::Params& fields) {
  const std::string option = name.substr(kFilePrefix.size());
  const OptionRow* row = RowNamed(option, false);
  const auto named = fields.find(option);
  if (row == nullptr || !row->file || named == fields.end() || named->second.empty()) {
    return Refusal{"", QuotedText(name) + " is no file an option of talvo frets names"};
  }
  texts.request.givenFiles.texts[named->second] = text;
  return std::nullopt;
}

// The form's fields as the command's texts: each an option's long name without its
// dashes, an empty one not given, a flag true or false; a file's text as "file:OPTION".
Checked<CommandTexts> TextsOfFields(const httplib::Params& fields, bool printing) {
  CommandTexts texts;
  texts.request.givenFiles.readsTheDisk = false;  // each file comes with the request
  std::set<std::string> seen;
  for (const auto& [name, value] : fields) {
    if (!seen.insert(name).second)
      return Refusal{"--" + PrintableText(name.substr(0, 80)), "given twice; give it once"};
    if (name.rfind(kFilePrefix, 0) == 0) {
      if (auto refusal = GivenFile(name, value, texts, fields)) return *refusal;
      continue;
    }
    const OptionRow* row = RowNamed(name, printing);
    if (row == nullptr) return Refusal{"", QuotedText(name) + " is not an option of talvo frets"};
    if (value.empty()) continue;
    if (row->flag != nullptr) {
      if (value != "true" && value != "false") return Refusal{LongName(*row), "takes true or false"};
      row->flag(texts) = value == "true";
      continue;
    }
    row->text(texts) = value;
  }
  if (!texts.request.scale && !texts.request.board.scales) {
    return Refusal{kScaleOption, "give the scale length: 25.5in, 25 1/2in, 64.77cm, 650mm or a bare number"};
  }
  return WithWordsInLowerCase(std::move(texts));
}

httplib::Params FieldsOfBody(const std::string& body) {
  httplib::Params fields;
  httplib::detail::parse_query_text(body, fields);
  return fields;
}

// The purposes the page decides by: a board's, intonation's, G-code's.
Json PurposeWords(const OptionRow& row) {
  Json words = Json::array();
  for (const auto& [purpose, word] : {std::pair{Purpose::Board, "board"}, std::pair{Purpose::Intonation, "intonation"},
                                      std::pair{Purpose::Gcode, "gcode"}}) {
    if (std::find(row.purposes.begin(), row.purposes.end(), purpose) != row.purposes.end()) words.push_back(word);
  }
  return words;
}

Json OptionsJson() {
  Json options = Json::array();
  for (const OptionRow& row : OptionTable()) {
    if (!InForm(row)) continue;
    options.push_back({{"name", LongName(row).substr(2)},
                       {"group", GroupOf(row).title},
                       {"type", row.typeName != nullptr ? row.typeName : ""},
                       {"help", row.help},
                       {"default", row.defaultText != nullptr ? row.defaultText : ""},
                       {"label", row.label != nullptr ? row.label : ""},
                       {"choices", row.choices != nullptr ? row.choices : ""},
                       {"appliesWith", row.appliesWith != nullptr ? row.appliesWith : ""},
                       {"purposes", PurposeWords(row)},
                       {"flag", row.flag != nullptr},
                       {"file", row.file}});
  }
  return options;
}

// The tables the page shows as tables, each as its CSV: the frets always; a board's strings
// and markers; the compensation where the request asks for intonation.
Json TablesOf(const Design& design) {
  std::vector<TableKind> kinds = {TableKind::Frets};
  if (design.board) kinds.push_back(TableKind::Strings);
  if (design.board && !design.board->markers.empty()) kinds.push_back(TableKind::Markers);
  if (design.intonation) kinds.push_back(TableKind::Compensation);
  Json tables = Json::array();
  for (const TableKind kind : kinds)
    tables.push_back({{"title", NamedOf(kTableWords, kind)->title}, {"csv", CsvOf(design, kind)}});
  return tables;
}

// What the page shows: the board drawn from the template's geometry, its tables, the text
// table as the command prints it, and what the command would warn of.
DesignerAnswer PreviewOf(const CommandTexts& given) {
  CommandTexts texts = given;
  texts.format = "svg";
  Checked<FretsJob> checked = FretsJobOf(texts);
  if (!checked) return Refused(checked.refusal());
  FretsJob& job = *checked;  // asked as an SVG, which refuses nothing more, for its warnings
  job.format = OutputFormat::Text;
  const Checked<std::string> table = OutputBytesOf(job);
  if (!table) return Refused(table.refusal());
  TemplateOptions board = job.drawing;
  board.indexStrip.reset();  // the view is the board's; a jig is for the downloads
  return JsonAnswer(200, {{"view", BoardViewOf(job.design, BoardDrawingOf(job.design, board))},
                          {"tables", TablesOf(job.design)},
                          {"table", *table},
                          {"warnings", job.warnings}});
}

constexpr std::array<std::pair<OutputFormat, const char*>, 9> kContentTypes = {{
    {OutputFormat::Text, "text/plain; charset=utf-8"},
    {OutputFormat::Csv, "text/csv; charset=utf-8"},
    {OutputFormat::Json, "application/json"},
    {OutputFormat::Pdf, "application/pdf"},
    {OutputFormat::Svg, "image/svg+xml"},
    {OutputFormat::Dxf, "image/vnd.dxf"},
    {OutputFormat::Gcode, "text/x-gcode"},
    {OutputFormat::Step, "model/step"},
    {OutputFormat::Stl, "model/stl"},
}};

const char* ExtensionOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::Text: return "txt";
    case OutputFormat::Gcode: return "ngc";
    default: return OutputFormatWord(format);
  }
}

// A download: what talvo frets writes for the request in the format, or its design file.
DesignerAnswer OutputOf(CommandTexts texts, const std::string& formatWord) {
  const bool design = formatWord == "design";
  if (!design) texts.format = formatWord;
  const Checked<FretsJob> checked = FretsJobOf(texts);
  if (!checked) return Refused(checked.refusal());
  const FretsJob& job = *checked;
  if (design) {
    const Checked<std::string> text = DesignBytesOf(job);
    if (!text) return Refused(text.refusal());
    return {200, "application/toml", *text, "talvo-design.toml"};
  }
  const Checked<std::string> bytes = OutputBytesOf(job);
  if (!bytes) return Refused(bytes.refusal());
  for (const auto& [format, type] : kContentTypes) {
    if (format == job.format) return {200, type, *bytes, std::string("talvo-frets.") + ExtensionOf(format)};
  }
  return Refused({kFormatOption, "has no download"});
}

DesignerAnswer PrintOf(CommandTexts texts, const PdfPrinter& print) {
  texts.print.print = true;
  texts.format = "pdf";
  const Checked<FretsJob> checked = FretsJobOf(texts);
  if (!checked) return Refused(checked.refusal());
  const FretsJob& job = *checked;
  const Checked<std::string> pdf = OutputBytesOf(job);
  if (!pdf) return Refused(pdf.refusal());
  if (const auto failure = print(*pdf, *job.print)) {
    return JsonAnswer(502, {{"option", kPrintOption}, {"message", std::string(kPrintOption) + ": " + *failure}});
  }
  return JsonAnswer(200, {{"message", "sent to " + job.print->printer.value_or("the default queue")}});
}

// A design file's text as the form's fields, and the files' texts it keeps by option; a
// file it names but does not keep is refused, as the server reads none.
DesignerAnswer DesignFieldsOf(const std::string& design) {
  const Checked<CommandTexts> read = WithDesignText(CommandTexts(), design, "the design");
  if (!read) return Refused(read.refusal());
  CommandTexts texts = *read;
  Json fields = Json::object(), files = Json::object();
  for (const OptionRow& row : OptionTable()) {
    if (!InForm(row)) continue;
    const std::string name = LongName(row).substr(2);
    if (row.flag != nullptr && row.flag(texts)) fields[name] = "true";
    if (row.text == nullptr || !row.text(texts)) continue;
    const std::string& value = *row.text(texts);
    fields[name] = value;
    if (!row.file) continue;
    const auto kept = texts.request.givenFiles.texts.find(value);
    if (kept == texts.request.givenFiles.texts.end()) {
      return Refused({LongName(row), "the design names " + QuotedText(value) +
                                         " but does not keep its text: choose the file in its field"});
    }
    files[name] = {{"name", value}, {"text", kept->second}};
  }
  return JsonAnswer(200, {{"fields", fields}, {"files", files}});
}

DesignerAnswer PageOf(const std::string& path) {
  for (const PageAsset& asset : PageAssets()) {
    if (asset.path == path) return {200, std::string(asset.contentType), std::string(asset.bytes), {}};
  }
  return JsonAnswer(404, {{"option", ""}, {"message", "the designer has no page " + PrintableText(path)}});
}

}  // namespace

DesignerAnswer AnswerOf(const std::string& method, const std::string& path, const QueryFields& query,
                        const std::string& body, const PdfPrinter& print) {
  if (method == "GET") return path == "/options" ? JsonAnswer(200, OptionsJson()) : PageOf(path);
  if (method != "POST") return JsonAnswer(405, {{"option", ""}, {"message", "the designer answers GET and POST"}});
  if (body.size() > kLargestRequestBody) return Refused({"", "the request is larger than the designer takes"});
  if (path == "/design") return DesignFieldsOf(body);
  const bool printing = path == "/print";
  const Checked<CommandTexts> texts = TextsOfFields(FieldsOfBody(body), printing);
  if (!texts) return Refused(texts.refusal());
  if (path == "/preview") return PreviewOf(*texts);
  if (printing) return PrintOf(*texts, print);
  if (path == "/output") {
    const auto format = query.find("format");
    return OutputOf(*texts, format == query.end() ? "text" : format->second);
  }
  return PageOf(path);
}

}  // namespace talvo
