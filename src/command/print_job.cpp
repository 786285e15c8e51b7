// The print job through libcups, resolved from its shared library by name.
#include "command/print_job.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <string>

#include "frets/option_names.h"
#include "measure/length_reader.h"
#include "measure/outside_text.h"

namespace talvo {
namespace {

// One function a line, which clang-format would otherwise run together:
// clang-format off
#define TALVO_CUPS_FUNCTIONS(X) \
  X(cupsAddOption)              \
  X(cupsCancelJob2)             \
  X(cupsCreateJob)              \
  X(cupsFinishDocument)         \
  X(cupsFreeDests)              \
  X(cupsFreeOptions)            \
  X(cupsGetDest)                \
  X(cupsGetDests2)              \
  X(cupsLastError)              \
  X(cupsLastErrorString)        \
  X(cupsServer)                 \
  X(cupsStartDocument)          \
  X(cupsWriteRequestData)
// clang-format on

struct CupsLibrary {
// The type comes from the header's own declaration; decltype only names the function, so the
// program needs no link to libcups.
#define TALVO_DECLARE(name) decltype(&::name) name = nullptr;
  TALVO_CUPS_FUNCTIONS(TALVO_DECLARE)
#undef TALVO_DECLARE
};

// None where libcups is not there, or is not the one these names are from.
std::optional<CupsLibrary> LoadedCups() {
  // The handle stays open on success, since the pointers in the returned struct lead into the
  // library and would dangle after a dlclose.
  void* library = dlopen("libcups.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  CupsLibrary cups;
  bool complete = true;
// One missing name makes complete false for good, so a caller gets every function or none and need
// not test a pointer before calling it.
#define TALVO_RESOLVE(name)                                               \
  cups.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  complete = complete && cups.name != nullptr;
  TALVO_CUPS_FUNCTIONS(TALVO_RESOLVE)
#undef TALVO_RESOLVE
  if (!complete) return std::nullopt;
  return cups;
}

const char* MediaOf(const PrintRequest& request) {
  switch (request.paper) {
    case Paper::Letter: return "Letter";
    case Paper::A4: return "A4";
    case Paper::Legal: return "Legal";
    case Paper::A3: return "A3";
  }
  // Reached only by a value outside the enumerators, as the switch has no default.
  return "Letter";
}

std::string LastError(const CupsLibrary& cups) { return PrintableText(cups.cupsLastErrorString()); }

// The queue's name, or why there is none to print to.
struct Queue {
  std::string name;
  std::string why;  // empty when there is one
};

// A null name asks cupsGetDest for the default queue. An empty list counts as an unreachable
// service only if libcups also reports an error; without one, it falls through to the message
// about the missing printer.
Queue QueueOf(const CupsLibrary& cups, const std::optional<std::string>& printer) {
  cups_dest_t* dests = nullptr;
  const int count = cups.cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  const cups_dest_t* dest = cups.cupsGetDest(printer ? printer->c_str() : nullptr, nullptr, count, dests);
  Queue queue;
  if (dest != nullptr) {
    queue.name = dest->name;
  } else if (count == 0 && cups.cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    // libcups reports a refused connection by the errno of its closed socket: say what it is.
    const bool refused = cups.cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    queue.why = "cannot reach the print service at " + PrintableText(cups.cupsServer()) + ": " +
                (refused ? std::string("the connection was refused; is CUPS running?") : LastError(cups));
  } else {
    queue.why = printer ? "no printer named " + QuotedText(*printer)
                        : std::string(std::string("no default printer: give ") + kPrinterOption + " NAME");
  }
  // The list owns what dest points to, so the name is copied into queue before this.
  cups.cupsFreeDests(count, dests);
  return queue;
}

}  // namespace

// Returns nothing when the whole job was taken, else the reason as text to show. Once a job is
// created, each failure after it goes through the cancel at the end.
std::optional<std::string> PrintPdf(const std::string& pdf, const PrintRequest& request) {
  const std::optional<CupsLibrary> loaded = LoadedCups();
  if (!loaded) return "cannot load libcups.so.2 (install libcups2 and CUPS)";
  const CupsLibrary& cups = *loaded;
  const Queue queue = QueueOf(cups, request.printer);
  if (!queue.why.empty()) return queue.why;
  const std::string& name = queue.name;
  cups_option_t* options = nullptr;
  int count = 0;
  for (const auto& [option, value] :
       {std::pair{"print-scaling", std::string("none")}, std::pair{"fit-to-page", std::string("false")},
        std::pair{"media", std::string(MediaOf(request))}, std::pair{"copies", std::to_string(request.copies)}}) {
    // Each call may move the array and returns its new length, so both are carried into the next:
    // from null and 0, four different names end at a count of 4.
    count = cups.cupsAddOption(option, value.c_str(), count, &options);
  }
  // A job number of 0 means that none was created, so there is nothing to cancel.
  const int job = cups.cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), request.title.c_str(), count, options);
  cups.cupsFreeOptions(count, options);
  if (job == 0) return "the printer '" + PrintableText(name) + "' refused the job: " + LastError(cups);
  // The bytes are sent only if the document was started; the closing 1 marks it as the job's last
  // document.
  const bool sent = cups.cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, "template.pdf", CUPS_FORMAT_PDF, 1) ==
                        HTTP_STATUS_CONTINUE &&
                    cups.cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
  // Where sending failed, the error status stands in for the finish, so that the test below leads
  // to the cancel.
  const ipp_status_t finished =
      sent ? cups.cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()) : IPP_STATUS_ERROR_INTERNAL;
  // IPP success codes sort below the error codes, so this one comparison accepts them all.
  if (finished <= IPP_STATUS_OK_EVENTS_COMPLETE) return std::nullopt;
  // Read before the cancel, which is a request of its own and would replace the last error.
  const std::string why = LastError(cups);
  cups.cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
  return "the printer '" + PrintableText(name) + "' did not take the whole job: " + why + "; it is cancelled";
}

}  // namespace talvo
