// Design files through toml++: each key an option of the table, each value its text.
#include "command/design_file.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>
#include <variant>

#include <toml++/toml.h>

#include "command/request_options.h"
#include "frets/option_names.h"
#include "measure/float_chars.h"
#include "measure/length_reader.h"
#include "measure/outside_text.h"

namespace talvo {

// Where the command's output goes and what is done with it belong to one run, not to the board.
bool KeptInDesign(const OptionRow& row) {
  const std::string name = LongName(row);
  return (row.commands & kFrets) != 0 && name != kOutputOption && name != kDesignOption && name != kSaveDesignOption &&
         name != kPrintOption && name != kPrinterOption && name != kCopiesOption;
}

namespace {

const OptionRow* RowOfKey(std::string_view key) {
  for (const OptionRow& row : OptionTable()) {
    if (KeptInDesign(row) && LongName(row) == "--" + std::string(key)) return &row;
  }
  return nullptr;
}

std::string NumberText(double value) {
  std::array<char, 32> buffer{};
  const char* end = FloatToChars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  return std::string(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

// A value as the option's text: a string as it is, a number as written, a list's items joined by commas.
std::optional<std::string> TextOf(const toml::node& node) {
  if (const auto* text = node.as_string()) return text->get();
  if (const auto* whole = node.as_integer()) return std::to_string(whole->get());
  if (const auto* number = node.as_floating_point()) return NumberText(number->get());
  const auto* list = node.as_array();
  if (list == nullptr) return std::nullopt;
  std::string joined;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const toml::node& item = *list->get(i);
    if (item.is_array() || item.is_table()) return std::nullopt;
    const auto text = TextOf(item);
    if (!text) return std::nullopt;
    joined += (i == 0 ? "" : ",") + *text;  // an empty item keeps its place
  }
  return joined;
}

// What a design never needs and the TOML reader of Debian 12 (toml++ 3.3.0) cannot be
// given safely, as its known faults on such input reach undefined behaviour rather than an
// error: a byte past ASCII (a design writes other characters as \uXXXX in its strings), a
// control character, a multi-line string, a table header.
std::optional<Refusal> OutsideDesignsRefusal(std::string_view design) {
  int line = 1;
  bool lineStart = true;
  for (std::size_t i = 0; i < design.size(); ++i) {
    const auto byte = static_cast<unsigned char>(design[i]);
    if (byte == '\n') {
      ++line;
      lineStart = true;
      continue;
    }
    if (byte >= 0x80) return AtLine(line, "a design file is ASCII: give other characters as \\uXXXX in a string");
    if ((byte < 0x20 && byte != '\t' && byte != '\r') || byte == 0x7F) return AtLine(line, "a control character");
    const std::string_view three = design.substr(i, 3);
    if (three == R"(""")" || three == "'''") return AtLine(line, "a design has no multi-line strings");
    if (lineStart && byte == '[') return AtLine(line, "a design has no tables: its keys are the options'");
    if (byte != ' ' && byte != '\t' && byte != '\r') lineStart = false;
  }
  return std::nullopt;
}

// The design's format, or why it has none this TALVO reads.
Checked<int> FormatOf(const toml::table& design) {
  const toml::node* format = design.get("talvo");
  if (format == nullptr) {
    return AtLine(1, "no 'talvo = " + std::to_string(kDesignFormat) + "' key: a design file names its format");
  }
  const int line = static_cast<int>(format->source().begin.line);
  // Only a whole number is asked for its value: toml++ would convert a float out of range.
  const auto* whole = format->as_integer();
  const std::optional<std::int64_t> version = whole != nullptr ? std::optional(whole->get()) : std::nullopt;
  if (!version || *version < 1) {
    return AtLine(line, "'talvo' is the format's number, 1 to " + std::to_string(kDesignFormat));
  }
  if (*version > kDesignFormat) {
    return AtLine(line, "format " + std::to_string(*version) + " is newer than this TALVO reads (" +
                            std::to_string(kDesignFormat) + ")");
  }
  return static_cast<int>(*version);
}

// A board of format 1 as it was drawn then: no margin beyond its outer strings, a six-string
// guitar's spreads whatever its strings, and an end on the bridge, unless it says otherwise.
CommandTexts WithFirstFormatsDefaults(CommandTexts texts) {
  RequestTexts& request = texts.request;
  if (!AnyGiven(request, Purpose::Board)) return texts;
  if (!request.board.overhang && !request.board.edgeMargin) request.board.overhang = "0mm";
  if (!request.stringSpread) request.stringSpread = "36mm";
  if (!request.bridgeSpacing) request.bridgeSpacing = "52mm";
  if (!request.board.boardEnd) request.board.boardEnd = "bridge";
  return texts;
}

// A key as the format it was written in means it: format 1's nut-width is the spread.
std::string KeyOf(std::string_view key, int format) {
  return format == 1 && key == "nut-width" ? std::string("string-spread") : std::string(key);
}

// A file's text a design keeps beside the option naming it: "string-set-text" beside
// "string-set", so that the design travels without the file.
constexpr std::string_view kTextSuffix = "-text";

const OptionRow* FileRowOfTextKey(std::string_view key) {
  if (key.size() <= kTextSuffix.size() || key.substr(key.size() - kTextSuffix.size()) != kTextSuffix) return nullptr;
  const OptionRow* row = RowOfKey(key.substr(0, key.size() - kTextSuffix.size()));
  return row != nullptr && row->file ? row : nullptr;
}

// The file's text under the name the design gives it, so that a name given on the
// command line in its place is still read from the disk.
std::optional<Refusal> KeptText(const toml::table& design, std::string_view key, const toml::node& node,
                                CommandTexts& texts) {
  const int line = static_cast<int>(node.source().begin.line);
  const std::string_view option = key.substr(0, key.size() - kTextSuffix.size());
  const toml::node* named = design.get(option);
  const auto* fileName = named != nullptr ? named->as_string() : nullptr;
  if (fileName == nullptr)
    return AtLine(line, QuotedText(std::string(key)) + " keeps the text of a file that '" + std::string(option) +
                            "' does not name");
  const auto* text = node.as_string();
  if (text == nullptr) return AtLine(line, QuotedText(std::string(key)) + " takes the file's text");
  texts.request.givenFiles.texts[fileName->get()] = text->get();
  return std::nullopt;
}

// Each key's value where the command line left the option out, with its line.
std::optional<Refusal> Merged(const toml::table& design, const std::string& name, int format, CommandTexts& texts) {
  for (const auto& [key, node] : design) {
    if (key.str() == "talvo") continue;
    if (FileRowOfTextKey(key.str()) != nullptr) {
      if (auto refusal = KeptText(design, key.str(), node, texts)) return refusal;
      continue;
    }
    const int line = static_cast<int>(node.source().begin.line);
    const OptionRow* row = RowOfKey(KeyOf(key.str(), format));
    if (row == nullptr) {
      return AtLine(line, QuotedText(key.str()) + " is not an option a design keeps");
    }
    if (row->flag != nullptr) {
      const auto* on = node.as_boolean();
      if (on == nullptr) return AtLine(line, QuotedText(key.str()) + " takes true or false");
      if (on->get() && !row->flag(texts)) {
        row->flag(texts) = true;
        texts.designLines[LongName(*row)] = name + ":" + std::to_string(line);
      }
      continue;
    }
    const auto text = TextOf(node);
    if (!text) {
      return AtLine(line, QuotedText(key.str()) + " takes a text, a number or a list of them");
    }
    if (!row->text(texts)) {
      row->text(texts) = *text;
      texts.designLines[LongName(*row)] = name + ":" + std::to_string(line);
    }
  }
  return std::nullopt;
}

// A text as a TOML basic string in ASCII, every other character as \uXXXX or \UXXXXXXXX;
// none for a text that is not UTF-8, which TOML cannot hold.
std::optional<std::string> Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::array<char, 16> escaped{};
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) {
        std::snprintf(escaped.data(), escaped.size(), "\\u%04X", lead);
        quoted += escaped.data();
      } else {
        quoted += lead == '"' || lead == '\\' ? "\\" : "";
        quoted += static_cast<char>(lead);
      }
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > text.size()) return std::nullopt;
    char32_t point = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      point = (point << 6) | (next & 0x3F);
    }
    constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are not UTF-8
    if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
    std::snprintf(escaped.data(), escaped.size(), point > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(point));
    quoted += escaped.data();
    i += length;
  }
  return quoted + "\"";
}

// An option's value as TOML: a whole number as a number, a list as an array of its items'
// strings, anything else as a string; each reads back as the same text.
std::optional<std::string> ValueText(const OptionRow& row, const std::string& text) {
  const bool whole = !text.empty() && text.size() < 16 && text.find_first_not_of("0123456789") == std::string::npos &&
                     (text == "0" || text.front() != '0');
  if (whole) return text;
  const bool list = row.typeName != nullptr && std::string_view(row.typeName) == "LIST";
  if (!list || text.find(',') == std::string::npos) return Quoted(text);
  std::string items;
  for (const std::string_view item : ListItems(text)) {
    const auto quoted = Quoted(std::string(item));
    if (!quoted) return std::nullopt;
    items += (items.empty() ? "" : ", ") + *quoted;
  }
  return "[" + items + "]";
}

// The line that keeps a file's text in the design: "string-set-text = \"pitch,gauge...\"".
Checked<std::string> KeptFileLine(const OptionRow& row, const std::string& name, const GivenFiles& given) {
  auto text = GivenFileOf(given, LongName(row).c_str(), name, kLargestDesignFile);
  if (!text) return text.refusal();
  const auto quoted = Quoted(*text);
  if (!quoted)
    return Refusal{kSaveDesignOption, LongName(row) + "'s file is not UTF-8, which a design file cannot keep"};
  return LongName(row).substr(2) + std::string(kTextSuffix) + " = " + *quoted + "\n";
}

}  // namespace

namespace {

// A file a design names by a relative name lies beside the design, wherever it is read from.
CommandTexts WithFilesBesideTheDesign(CommandTexts texts, const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return texts;
  const std::string folder = path.substr(0, slash + 1);
  for (const OptionRow& row : OptionTable()) {
    if (!row.file || row.text == nullptr || texts.designLines.count(LongName(row)) == 0) continue;
    std::optional<std::string>& name = row.text(texts);
    const bool kept = name && texts.request.givenFiles.texts.count(*name) != 0;
    if (name && !name->empty() && name->front() != '/' && *name != "-" && !kept) *name = folder + *name;
  }
  return texts;
}

}  // namespace

Checked<CommandTexts> WithDesignFile(CommandTexts texts, const std::string& path) {
  const auto whole = WholeFile(kDesignOption, path, kLargestDesignFile, "a design file");
  if (!whole) return whole.refusal();
  auto read = WithDesignText(std::move(texts), *whole, ScalaSourceName(path));
  if (!read) return read.refusal();
  return WithFilesBesideTheDesign(*std::move(read), path);
}

Checked<CommandTexts> WithDesignText(CommandTexts texts, std::string_view design, const std::string& name) {
  const auto refused = [&](const Refusal& refusal) {
    return Refusal{kDesignOption, name + ":" + std::to_string(refusal.line) + ": " + PrintableText(refusal.why)};
  };
  if (const auto refusal = OutsideDesignsRefusal(design)) return refused(*refusal);
  try {
    const toml::table table = toml::parse(design, std::string_view(name));
    const auto format = FormatOf(table);
    if (!format) return refused(format.refusal());
    if (const auto refusal = Merged(table, name, *format, texts)) return refused(*refusal);
    if (*format == 1) texts = WithFirstFormatsDefaults(std::move(texts));
  } catch (const toml::parse_error& error) {
    return refused(AtLine(static_cast<int>(error.source().begin.line), std::string(error.description())));
  }
  return texts;
}

Checked<std::string> DesignFileText(const CommandTexts& texts) {
  std::string design = std::string("# TALVO design: talvo frets ") + kDesignOption +
                       " FILE gives what these options give\ntalvo = " + std::to_string(kDesignFormat) + "\n";
  const char* written = nullptr;
  CommandTexts given = texts;  // the accessors take the texts as a whole, to read one
  for (const OptionRow& row : OptionTable()) {
    if (!KeptInDesign(row)) continue;
    const char* group = GroupOf(row).title;
    const bool set = row.flag != nullptr ? row.flag(given) : row.text(given).has_value();
    if (!set) continue;
    const auto value = row.flag != nullptr ? std::optional<std::string>("true") : ValueText(row, *row.text(given));
    if (!value)
      return Refusal{kSaveDesignOption, LongName(row) + "'s text is not UTF-8, which a design file cannot keep"};
    if (written == nullptr || std::string_view(group) != written)
      design += std::string("\n# ") + (written = group) + "\n";
    design += LongName(row).substr(2) + " = " + *value + "\n";
    if (row.file && *row.text(given) != "-") {
      auto kept = KeptFileLine(row, *row.text(given), given.request.givenFiles);
      if (!kept) return kept.refusal();
      design += *kept;
    }
  }
  if (design.size() > kLargestDesignFile)
    return Refusal{kSaveDesignOption, "the design with its files' texts is larger than a design file may be (1 MiB)"};
  return design;
}

}  // namespace talvo
