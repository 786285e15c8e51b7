// The files a request names, read whole (from the disk, standard input, or the texts that
// came with the request) and then by their readers, each refusal named with the file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "command/request_options.h"
#include "frets/temperament.h"
#include "measure/outside_text.h"

namespace talvo {

namespace {

// The whole of a file, or of standard input for "-", up to one byte past the largest
// its kind may be; or why it cannot be read.
std::variant<std::string, LineRefusal> FileText(const std::string& path, std::size_t largest, const char* kind) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LineRefusal{0, std::strerror(errno)};
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    if (!standardInput) close(fd);
    return LineRefusal{0, std::string("is a folder, not ") + kind};
  }
  std::string text;
  char buffer[65536];
  ssize_t count = 0;
  while (text.size() <= largest && (count = read(fd, buffer, sizeof buffer)) != 0) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  const int error = errno;
  if (!standardInput) close(fd);
  if (count < 0) return LineRefusal{0, std::strerror(error)};
  return text;
}

}  // namespace

std::string ScalaSourceName(const std::string& path) { return path == "-" ? "standard input" : PrintableText(path); }

namespace {

// A file that came with the request, cut one byte past the largest its kind may be, as
// one read from the disk is; or the file read from the disk, where the request may.
std::variant<std::string, LineRefusal> GivenFileText(const GivenFiles& given, const std::string& name,
                                                     std::size_t largest, const char* kind) {
  const auto file = given.texts.find(name);
  if (file != given.texts.end()) return file->second.substr(0, largest + 1);
  if (given.readsTheDisk) return FileText(name, largest, kind);
  return LineRefusal{0, std::string("did not come with the request: choose ") + kind + " to send"};
}

// "FILE:LINE: what is wrong", or "FILE: what is wrong" of the file as a whole.
std::string FileRefusal(const std::string& path, const LineRefusal& refusal) {
  return ScalaSourceName(path) + (refusal.line > 0 ? ":" + std::to_string(refusal.line) : std::string()) + ": " +
         PrintableText(refusal.why);
}

// A file's text read by its reader, each refusal named with the file.
template <typename Value, typename Reader>
Parsed<Value> TextOption(const std::string& path, std::string_view text, Reader read) {
  auto value = read(text);
  if (const auto* refusal = std::get_if<LineRefusal>(&value)) return FileRefusal(path, *refusal);
  return std::get<Value>(std::move(value));
}

// A file read whole and then by its reader, each refusal named with the file.
template <typename Value, typename Reader>
Parsed<Value> FileOption(const std::string& path, const GivenFiles& given, std::size_t largest, const char* kind,
                         Reader read) {
  const auto text = GivenFileText(given, path, largest, kind);
  if (const auto* unread = std::get_if<LineRefusal>(&text)) return FileRefusal(path, *unread);
  return TextOption<Value>(path, std::get<std::string>(text), read);
}

}  // namespace

Checked<std::string> GivenFileOf(const GivenFiles& given, const char* option, const std::string& name,
                                 std::size_t largest) {
  auto text = GivenFileText(given, name, largest, "a file");
  if (const auto* unread = std::get_if<LineRefusal>(&text)) return Refusal{option, FileRefusal(name, *unread)};
  return std::get<std::string>(std::move(text));
}

Checked<std::string> WholeFile(const char* option, const std::string& path, std::size_t largest, const char* kind) {
  auto text = FileText(path, largest, kind);
  if (const auto* unread = std::get_if<LineRefusal>(&text)) return Refusal{option, FileRefusal(path, *unread)};
  if (std::get<std::string>(text).size() > largest) {
    return Refusal{option, FileRefusal(path, {0, std::string("is larger than ") + kind + " may be"})};
  }
  return std::get<std::string>(std::move(text));
}

Parsed<ScalaTuning> ScalaFileOption(const std::string& path, const GivenFiles& given) {
  return FileOption<ScalaTuning>(path, given, kLargestScalaFile, "a Scala file", ReadScala);
}

Parsed<std::vector<StringSpec>> StringSetFileOption(const std::string& path, const GivenFiles& given) {
  return FileOption<std::vector<StringSpec>>(path, given, kLargestStringSetFile, "a string set", ReadStringSet);
}

Parsed<Temperament> TemperamentFileOption(const std::string& path, const GivenFiles& given) {
  if (path.size() > 4 && path.substr(path.size() - 4) == ".scl") {
    auto scala = ScalaFileOption(path, given);
    if (Refused(scala)) return std::get<std::string>(scala);
    auto temperament = TemperamentOfScala(std::get<ScalaTuning>(scala));
    if (const auto* refusal = std::get_if<LineRefusal>(&temperament)) return FileRefusal(path, *refusal);
    return std::get<Temperament>(temperament);
  }
  return FileOption<Temperament>(path, given, kLargestTemperamentFile, "a temperament", ReadTemperament);
}

Parsed<MeasuredBoard> MeasuredBoardOf(const std::string& path, std::string_view text, std::optional<MeasureUnit> unit) {
  return TextOption<MeasuredBoard>(path, text, [unit](std::string_view read) { return ReadMeasuredBoard(read, unit); });
}

Parsed<std::vector<TunerReading>> TunerReadingsOf(const std::string& path, std::string_view text,
                                                  const std::vector<std::string>& pitches) {
  return TextOption<std::vector<TunerReading>>(
      path, text, [&pitches](std::string_view read) { return ReadTunerReadings(read, pitches); });
}

}  // namespace talvo
