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
Checked<std::string> FileText(const std::string& path, std::size_t largest, const char* kind) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return AtLine(0, std::strerror(errno));
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    if (!standardInput) close(fd);
    return AtLine(0, std::string("is a folder, not ") + kind);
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
  if (count < 0) return AtLine(0, std::strerror(error));
  return text;
}

}  // namespace

std::string ScalaSourceName(const std::string& path) { return path == "-" ? "standard input" : PrintableText(path); }

namespace {

// A file that came with the request, cut one byte past the largest its kind may be, as
// one read from the disk is; or the file read from the disk, where the request may.
Checked<std::string> GivenFileText(const GivenFiles& given, const std::string& name, std::size_t largest,
                                   const char* kind) {
  const auto file = given.texts.find(name);
  if (file != given.texts.end()) return file->second.substr(0, largest + 1);
  if (given.readsTheDisk) return FileText(name, largest, kind);
  return AtLine(0, std::string("did not come with the request: choose ") + kind + " to send");
}

// "FILE:LINE: what is wrong", or "FILE: what is wrong" of the file as a whole; of the
// option that named the file, where one is given.
Refusal FileRefusal(const std::string& path, const Refusal& refusal, const char* option = "") {
  return {option, ScalaSourceName(path) + (refusal.line > 0 ? ":" + std::to_string(refusal.line) : std::string()) +
                      ": " + PrintableText(refusal.why)};
}

// A file's text read by its reader, each refusal named with the file.
template <typename Value, typename Reader>
Checked<Value> TextOption(const std::string& path, std::string_view text, Reader read) {
  auto value = read(text);
  if (!value) return FileRefusal(path, value.refusal());
  return *std::move(value);
}

// A file read whole and then by its reader, each refusal named with the file.
template <typename Value, typename Reader>
Checked<Value> FileOption(const std::string& path, const GivenFiles& given, std::size_t largest, const char* kind,
                          Reader read) {
  const auto text = GivenFileText(given, path, largest, kind);
  if (!text) return FileRefusal(path, text.refusal());
  return TextOption<Value>(path, *text, read);
}

}  // namespace

Checked<std::string> GivenFileOf(const GivenFiles& given, const char* option, const std::string& name,
                                 std::size_t largest) {
  auto text = GivenFileText(given, name, largest, "a file");
  if (!text) return FileRefusal(name, text.refusal(), option);
  return *std::move(text);
}

Checked<std::string> WholeFile(const char* option, const std::string& path, std::size_t largest, const char* kind) {
  auto text = FileText(path, largest, kind);
  if (!text) return FileRefusal(path, text.refusal(), option);
  if (text->size() > largest) {
    return FileRefusal(path, AtLine(0, std::string("is larger than ") + kind + " may be"), option);
  }
  return *std::move(text);
}

Checked<ScalaTuning> ScalaFileOption(const std::string& path, const GivenFiles& given) {
  return FileOption<ScalaTuning>(path, given, kLargestScalaFile, "a Scala file", ReadScala);
}

Checked<FretChart> ChartFileOption(const std::string& path, const GivenFiles& given) {
  return FileOption<FretChart>(path, given, kLargestChartFile, "a chart of frets", ReadFretChart);
}

Checked<std::vector<FretWire>> WireFileOption(const std::string& path, const GivenFiles& given) {
  return FileOption<std::vector<FretWire>>(path, given, kLargestWireFile, "a fret wire file", ReadFretWires);
}

Checked<std::vector<StringSpec>> StringSetFileOption(const std::string& path, const GivenFiles& given) {
  return FileOption<std::vector<StringSpec>>(path, given, kLargestStringSetFile, "a string set", ReadStringSet);
}

Checked<Temperament> TemperamentFileOption(const std::string& path, const GivenFiles& given) {
  if (path.size() > 4 && path.substr(path.size() - 4) == ".scl") {
    auto scala = ScalaFileOption(path, given);
    if (!scala) return scala.refusal();
    auto temperament = TemperamentOfScala(*scala);
    if (!temperament) return FileRefusal(path, temperament.refusal());
    return *temperament;
  }
  return FileOption<Temperament>(path, given, kLargestTemperamentFile, "a temperament", ReadTemperament);
}

Checked<MeasuredBoard> MeasuredBoardOf(const std::string& path, std::string_view text,
                                       std::optional<MeasureUnit> unit) {
  return TextOption<MeasuredBoard>(path, text, [unit](std::string_view read) { return ReadMeasuredBoard(read, unit); });
}

Checked<std::vector<TunerReading>> TunerReadingsOf(const std::string& path, std::string_view text,
                                                   const std::vector<std::string>& pitches) {
  return TextOption<std::vector<TunerReading>>(
      path, text, [&pitches](std::string_view read) { return ReadTunerReadings(read, pitches); });
}

}  // namespace talvo
