// Design files through toml++: each key an option of the table, each value its text.
#include "command/design_file.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include <toml++/toml.h>

#include "command/request_options.h"
#include "measure/length_reader.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

// Where the command's output goes and what is done with it belong to one run, not to the board.
bool KeptInDesign(const OptionRow& row) {
  const std::string name = LongName(row);
  return (row.commands & kFrets) != 0 && name != "--output" && name != "--design" && name != "--save-design" &&
         name != "--print" && name != "--printer" && name != "--copies";
}

const OptionRow* RowOfKey(std::string_view key) {
  for (const OptionRow& row : OptionTable()) {
    if (KeptInDesign(row) && LongName(row) == "--" + std::string(key)) return &row;
  }
  return nullptr;
}

std::string NumberText(double value) {
  std::array<char, 32> buffer{};
  const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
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
  for (const toml::node& item : *list) {
    if (item.is_array() || item.is_table()) return std::nullopt;
    const auto text = TextOf(item);
    if (!text) return std::nullopt;
    joined += (joined.empty() ? "" : ",") + *text;
  }
  return joined;
}

struct DesignRefusal {
  std::size_t line;
  std::string why;
};

std::optional<DesignRefusal> FormatRefusal(const toml::table& design) {
  const toml::node* format = design.get("talvo");
  if (format == nullptr) return DesignRefusal{1, "no 'talvo = 1' key: a design file names its format"};
  const std::size_t line = format->source().begin.line;
  const auto version = format->value<std::int64_t>();
  if (!format->is_integer() || !version || *version < 1) {
    return DesignRefusal{line, "'talvo' is the format's number, 1"};
  }
  if (*version > kDesignFormat) {
    return DesignRefusal{line, "format " + std::to_string(*version) + " is newer than this TALVO reads (" +
                                   std::to_string(kDesignFormat) + ")"};
  }
  return std::nullopt;
}

// Each key's value where the command line left the option out.
std::optional<DesignRefusal> Merged(const toml::table& design, CommandTexts& texts) {
  for (const auto& [key, node] : design) {
    if (key.str() == "talvo") continue;
    const std::size_t line = node.source().begin.line;
    const OptionRow* row = RowOfKey(key.str());
    if (row == nullptr) {
      return DesignRefusal{line, "'" + PrintableText(std::string(key.str())) + "' is not an option a design keeps"};
    }
    if (row->flag != nullptr) {
      const auto* on = node.as_boolean();
      if (on == nullptr) return DesignRefusal{line, "'" + std::string(key.str()) + "' takes true or false"};
      if (on->get()) row->flag(texts) = true;
      continue;
    }
    const auto text = TextOf(node);
    if (!text) {
      return DesignRefusal{line, "'" + std::string(key.str()) + "' takes a text, a number or a list of them"};
    }
    if (!row->text(texts)) row->text(texts) = *text;
  }
  return std::nullopt;
}

// A text as a TOML basic string.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      quoted += '\\';
      quoted += character;
    } else if (byte < 0x20 || byte == 0x7F) {
      std::array<char, 8> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\u%04X", byte);
      quoted += escaped.data();
    } else {
      quoted += character;
    }
  }
  return quoted + "\"";
}

// The groups of the design, in the table's order, by the option each begins with.
struct Group {
  const char* first;
  const char* title;
};
constexpr std::array<Group, 8> kGroups = {{{"--config", "the request"},
                                           {"--scales", "the board"},
                                           {"--string-set", "intonation"},
                                           {"--dialect", "G-code"},
                                           {"--table", "tables and templates"},
                                           {"--width", "tables and templates"},
                                           {"--left-handed", "tables and templates"},
                                           {"--paper", "tables and templates"}}};

// An option's value as TOML: a whole number as a number, a list as an array of its items'
// strings, anything else as a string; each reads back as the same text.
std::string ValueText(const OptionRow& row, const std::string& text) {
  const bool whole = !text.empty() && text.size() < 16 && text.find_first_not_of("0123456789") == std::string::npos &&
                     (text == "0" || text.front() != '0');
  if (whole) return text;
  const bool list = row.typeName != nullptr && std::string_view(row.typeName) == "LIST";
  if (!list || text.find(',') == std::string::npos) return Quoted(text);
  std::string items;
  for (const std::string_view item : ListItems(text)) items += (items.empty() ? "" : ", ") + Quoted(std::string(item));
  return "[" + items + "]";
}

}  // namespace

Checked<CommandTexts> WithDesignFile(CommandTexts texts, const std::string& path) {
  const auto whole = WholeFile("--design", path, kLargestDesignFile, "a design file");
  if (const auto* refusal = std::get_if<Refusal>(&whole)) return *refusal;
  const std::string name = ScalaSourceName(path);
  const auto refused = [&](const DesignRefusal& refusal) {
    return Refusal{"--design", name + ":" + std::to_string(refusal.line) + ": " + PrintableText(refusal.why)};
  };
  try {
    const toml::table design = toml::parse(std::get<std::string>(whole), std::string_view(name));
    if (const auto refusal = FormatRefusal(design)) return refused(*refusal);
    if (const auto refusal = Merged(design, texts)) return refused(*refusal);
  } catch (const toml::parse_error& error) {
    return refused({error.source().begin.line, std::string(error.description())});
  }
  return texts;
}

std::string DesignFileText(const CommandTexts& texts) {
  std::string design = "# TALVO design: talvo frets --design FILE gives what these options give\ntalvo = " +
                       std::to_string(kDesignFormat) + "\n";
  const char* group = kGroups.front().title;
  const char* written = nullptr;
  CommandTexts given = texts;  // the accessors take the texts as a whole, to read one
  for (const OptionRow& row : OptionTable()) {
    for (const Group& start : kGroups) group = LongName(row) == start.first ? start.title : group;
    if (!KeptInDesign(row)) continue;
    const bool set = row.flag != nullptr ? row.flag(given) : row.text(given).has_value();
    if (!set) continue;
    if (group != written) design += std::string("\n# ") + (written = group) + "\n";
    design +=
        LongName(row).substr(2) + " = " + (row.flag != nullptr ? "true" : ValueText(row, *row.text(given))) + "\n";
  }
  return design;
}

}  // namespace talvo
