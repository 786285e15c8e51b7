// The names of the options, spelled here alone: the option table's rows and every refusal,
// warning and message that names an option take them from here, so that renaming an
// option is one edit.
#pragma once

namespace talvo {

// Gives each command-line option one constant that holds its full spelling, dashes included, so
// code that compares or prints a name needs to add nothing to it. The constants are character
// arrays, not pointers or strings: compare them as text, since == between two of them compares
// addresses, and turn one into a std::string or std::string_view before joining it to other text
// with +. Being inline, each is one object shared by all the sources that include the header.
// Their order is for the reader only and changes nothing in the program.
inline constexpr const char kAction12Option[] = "--action-12";
inline constexpr const char kActionNutOption[] = "--action-nut";
inline constexpr const char kAddOption[] = "--add";
// Begins with the whole of "--add", a different option, so the two can be told apart only by
// comparing to the end of the word.
inline constexpr const char kAddressOption[] = "--address";
inline constexpr const char kAgainstOption[] = "--against";
inline constexpr const char kBassScaleOption[] = "--bass-scale";
inline constexpr const char kBoardEndOption[] = "--board-end";
inline constexpr const char kBridgeSpacingOption[] = "--bridge-spacing";
inline constexpr const char kChartOption[] = "--chart";
inline constexpr const char kClearanceOption[] = "--clearance";
// Shares its first thirteen characters with "--compensate-nut". A shortened "--compensate" would
// fit both, so it could not stand for either one.
inline constexpr const char kCompensateFretsOption[] = "--compensate-frets";
inline constexpr const char kCompensateNutOption[] = "--compensate-nut";
inline constexpr const char kConfigOption[] = "--config";
inline constexpr const char kCopiesOption[] = "--copies";
inline constexpr const char kCorrectionOption[] = "--correction";
inline constexpr const char kCutOption[] = "--cut";
inline constexpr const char kDesignOption[] = "--design";
inline constexpr const char kDialectOption[] = "--dialect";
inline constexpr const char kDivisionsOption[] = "--divisions";
inline constexpr const char kEdgeMarginOption[] = "--edge-margin";
inline constexpr const char kEndWidthOption[] = "--end-width";
inline constexpr const char kExtendOption[] = "--extend";
inline constexpr const char kFeedOption[] = "--feed";
inline constexpr const char kFitFretsOption[] = "--fit-frets";
inline constexpr const char kFormatOption[] = "--format";
// This name, "--fretlets" and "--frets" part only after "--fret", and none of the three is the
// start of another.
inline constexpr const char kFretGaugesOption[] = "--fret-gauges";
inline constexpr const char kFretletsOption[] = "--fretlets";
inline constexpr const char kFretsOption[] = "--frets";
inline constexpr const char kGaugesOption[] = "--gauges";
inline constexpr const char kHelpOption[] = "--help";
inline constexpr const char kIdleTimeoutOption[] = "--idle-timeout";
inline constexpr const char kIntonationOption[] = "--intonation";
inline constexpr const char kJigOption[] = "--jig";
inline constexpr const char kKerfOption[] = "--kerf";
inline constexpr const char kLabelsOption[] = "--labels";
inline constexpr const char kLeftHandedOption[] = "--left-handed";
inline constexpr const char kMarkerDepthOption[] = "--marker-depth";
inline constexpr const char kMarkerSizeOption[] = "--marker-size";
inline constexpr const char kMarkersOption[] = "--markers";
inline constexpr const char kMaxTravelOption[] = "--max-travel";
inline constexpr const char kMeasuredOption[] = "--measured";
// Extends "--measured", so a search of the sources for the shorter spelling also finds this one.
// Searching for the constant's name avoids the mix-up when renaming.
inline constexpr const char kMeasured12Option[] = "--measured-12";
inline constexpr const char kMergeCentsOption[] = "--merge-cents";
inline constexpr const char kModeOption[] = "--mode";
inline constexpr const char kNutWidthOption[] = "--nut-width";
inline constexpr const char kOutputOption[] = "--output";
inline constexpr const char kOverhangOption[] = "--overhang";
inline constexpr const char kPaperOption[] = "--paper";
inline constexpr const char kPassDepthOption[] = "--pass-depth";
inline constexpr const char kPeriodOption[] = "--period";
inline constexpr const char kPerpendicularOption[] = "--perpendicular";
inline constexpr const char kPinOption[] = "--pin";
inline constexpr const char kPlungeFeedOption[] = "--plunge-feed";
inline constexpr const char kPortOption[] = "--port";
inline constexpr const char kPrintOption[] = "--print";
// Differs from "--print" by its last two letters, so a test that stops at the length of the
// shorter name would take one for the other.
inline constexpr const char kPrinterOption[] = "--printer";
inline constexpr const char kRadiusOption[] = "--radius";
inline constexpr const char kReferenceOption[] = "--reference";
inline constexpr const char kRequestTimeoutOption[] = "--request-timeout";
inline constexpr const char kSaddleHeightOption[] = "--saddle-height";
inline constexpr const char kSaddleSetbackOption[] = "--saddle-setback";
inline constexpr const char kSafeHeightOption[] = "--safe-height";
inline constexpr const char kSaveDesignOption[] = "--save-design";
inline constexpr const char kScalaOption[] = "--scala";
inline constexpr const char kScaleOption[] = "--scale";
// One letter longer than "--scale". Both are options in their own right, so the final "s" must not
// be dropped as a plural.
inline constexpr const char kScalesOption[] = "--scales";
inline constexpr const char kSlotClearanceOption[] = "--slot-clearance";
inline constexpr const char kSlotStopOption[] = "--slot-stop";
inline constexpr const char kSpacingOption[] = "--spacing";
inline constexpr const char kStandardErrorsOption[] = "--standard-errors";
inline constexpr const char kStringSetOption[] = "--string-set";
inline constexpr const char kStringSpreadOption[] = "--string-spread";
// Neither "--string-set" nor "--string-spread" begins with this name, because they have a dash
// where it has its "s".
inline constexpr const char kStringsOption[] = "--strings";
inline constexpr const char kTableOption[] = "--table";
inline constexpr const char kTangOption[] = "--tang";
inline constexpr const char kTangDepthOption[] = "--tang-depth";
inline constexpr const char kTemperOption[] = "--temper";
inline constexpr const char kTiedOption[] = "--tied";
inline constexpr const char kToleranceOption[] = "--tolerance";
inline constexpr const char kToolDiameterOption[] = "--tool-diameter";
inline constexpr const char kTuningOption[] = "--tuning";
inline constexpr const char kUnitsOption[] = "--units";
inline constexpr const char kVersionOption[] = "--version";
inline constexpr const char kThicknessOption[] = "--thickness";
inline constexpr const char kWidthOption[] = "--width";
inline constexpr const char kWireOption[] = "--wire";
// Holds "--wire" as its beginning, and the rule for "--scale" and "--scales" applies here too:
// match the whole name.
inline constexpr const char kWireFileOption[] = "--wire-file";
inline constexpr const char kZeroFretOption[] = "--zero-fret";

// The short names beside them.
inline constexpr const char kOutputLetter[] = "-o";
// Independent of kHelpOption: changing either spelling leaves the other as it is, so both need a
// look when the help option is renamed.
inline constexpr const char kHelpLetter[] = "-h";

}  // namespace talvo
