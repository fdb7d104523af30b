/*
 * Turns the text of a note script into a list of events sorted by frame. parse_note_script cuts
 * the text into lines and words and converts the time; parse_command builds the event, reading its
 * arguments through Arguments, which checks presence and range. Bad arguments are thrown as
 * LineError and caught in parse_note_script, which adds the line number and returns a failure, so
 * the first bad line ends the parse and no partial script comes back.
 */
#include "tools/host/note_script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace vorlane::host {

// The ranges and defaults listed here are enforced in parse_command, and the argument counts in
// max_arguments; a change to one needs the others.
const char* const note_script_help =
    "Note script: one event per line, '#' starts a comment, blank lines are skipped.\n"
    "  TIME COMMAND ARGUMENTS...\n"
    "TIME is a frame index (480) or seconds with an 's' (0.5s) or milliseconds with 'ms'.\n"
    "Commands (CHANNEL 0..15, default 0; KEY 0..127, or -1 for every key where allowed):\n"
    "  on KEY [VELOCITY 0..1, default 0.8] [CHANNEL]   CLAP note on\n"
    "  off KEY [VELOCITY 0..1, default 0] [CHANNEL]    CLAP note off (KEY may be -1)\n"
    "  choke KEY [CHANNEL]                             CLAP note choke (KEY may be -1)\n"
    "  midi-on KEY VELOCITY 0..127 [CHANNEL]           MIDI note on (velocity 0 is a note off)\n"
    "  midi-off KEY [VELOCITY 0..127] [CHANNEL]        MIDI note off\n"
    "  cc CONTROLLER 0..127 VALUE 0..127 [CHANNEL]     MIDI control change\n"
    "  bend VALUE -8192..8191 [CHANNEL]                MIDI pitch bend, 0 is centre\n"
    "  pressure VALUE 0..127 [CHANNEL]                 MIDI channel pressure\n"
    "  midi BYTE BYTE BYTE                             raw MIDI 1.0 message, hex (90 3c 64)\n"
    "  param KEY VALUE                                 parameter change, KEY and VALUE as in "
    "--set\n"
    "  end                                             the render stops here\n"
    "Events at the same time keep their order.\n";

namespace {

// Splits at any run of whitespace, so tabs work and the carriage return of a Windows line ending
// vanishes.
std::vector<std::string> split_words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Succeeds only if the whole text is a number of type T that fits; "12x" and "" give nullopt. The
// two branches exist because the floating-point from_chars takes no base.
template <typename T> std::optional<T> parse_number(std::string_view text, int base = 10) {
    T value{};
    const char* end = text.data() + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::from_chars(text.data(), end, value);
    else
        result = std::from_chars(text.data(), end, value, base);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

// At 48000, "480", "10ms" and "0.01s" all mean frame 480. A plain number must be whole, while one
// with a unit may have a fraction and is rounded to the nearest frame.
std::optional<std::uint64_t> parse_time(std::string_view text, double sample_rate) {
    double scale = 0;
    // "ms" has to be tested before "s", because it also ends in s.
    if (text.size() > 2 && text.substr(text.size() - 2) == "ms") {
        scale = sample_rate / 1000.0;
        text.remove_suffix(2);
    } else if (text.size() > 1 && text.back() == 's') {
        scale = sample_rate;
        text.remove_suffix(1);
    }
    if (scale == 0)
        return parse_number<std::uint64_t>(text);
    const auto seconds = parse_number<double>(text);
    // Written as !(x >= 0) so that NaN, which from_chars accepts, fails as well. The upper limit
    // also stops infinity and keeps llround within its range.
    if (!seconds || !(*seconds >= 0) || *seconds * scale > 1e15)
        return std::nullopt;
    return static_cast<std::uint64_t>(std::llround(*seconds * scale));
}

struct LineError {
    std::string what;
};

// Reads the argument at index, or the fallback when the line is shorter.
class Arguments {
public:
    // Keeps only a reference, so the word list must outlive this object.
    explicit Arguments(const std::vector<std::string>& words) : words_(words) {}

    // Words 0 and 1 are the time and the command. Fewer than two words would wrap around;
    // parse_note_script rejects such lines first.
    std::size_t count() const { return words_.size() - 2; }

    // An empty fallback makes the argument required. Arguments are found by position, so to give a
    // channel one must also give the velocity before it.
    long integer(std::size_t index, long min, long max, std::optional<long> fallback,
                 const char* name) const {
        if (index + 2 >= words_.size()) {
            if (fallback)
                return *fallback;
            throw LineError{std::string("missing ") + name};
        }
        const auto value = parse_number<long>(words_[index + 2]);
        if (!value || *value < min || *value > max)
            throw LineError{std::string(name) + " must be a whole number from " +
                            std::to_string(min) + " to " + std::to_string(max)};
        return *value;
    }

    double unit(std::size_t index, double fallback, const char* name) const {
        if (index + 2 >= words_.size())
            return fallback;
        const auto value = parse_number<double>(words_[index + 2]);
        // The negated range test turns away NaN, too.
        if (!value || !(*value >= 0 && *value <= 1))
            throw LineError{std::string(name) + " must be a number from 0 to 1"};
        return *value;
    }

    const std::string& word(std::size_t index, const char* name) const {
        if (index + 2 >= words_.size())
            throw LineError{std::string("missing ") + name};
        return words_[index + 2];
    }

private:
    const std::vector<std::string>& words_;
};

// Puts the channel into the low four bits: kind 0x90 and channel 3 give 0x93. The channel must
// already be within 0 to 15.
std::uint8_t status(std::uint8_t kind, long channel) {
    return static_cast<std::uint8_t>(kind | static_cast<std::uint8_t>(channel));
}

ScriptEvent midi_event(std::uint8_t b0, long b1, long b2) {
    ScriptEvent e;
    e.event.kind = HostEventKind::midi;
    e.event.midi = {b0, static_cast<std::uint8_t>(b1), static_cast<std::uint8_t>(b2)};
    return e;
}

ScriptEvent parse_command(const std::string& command, const Arguments& args, std::size_t max_args) {
    // max_arguments is also the list of known commands; one added here but not there is refused as
    // unknown.
    if (max_args == 0)
        throw LineError{"unknown command '" + command + "'"};
    if (args.count() > max_args)
        throw LineError{"too many arguments for " + command};
    ScriptEvent e;
    if (command == "on" || command == "off") {
        e.event.kind = command == "on" ? HostEventKind::note_on : HostEventKind::note_off;
        // Only off accepts -1 here; a note on needs a real key.
        e.event.key =
            static_cast<std::int16_t>(args.integer(0, command == "on" ? 0 : -1, 127, {}, "key"));
        e.event.velocity = args.unit(1, command == "on" ? 0.8 : 0.0, "velocity");
        e.event.channel = static_cast<std::int16_t>(args.integer(2, 0, 15, 0, "channel"));
    } else if (command == "choke") {
        e.event.kind = HostEventKind::choke;
        e.event.key = static_cast<std::int16_t>(args.integer(0, -1, 127, {}, "key"));
        e.event.channel = static_cast<std::int16_t>(args.integer(1, 0, 15, 0, "channel"));
    } else if (command == "midi-on" || command == "midi-off") {
        const bool on = command == "midi-on";
        const long key = args.integer(0, 0, 127, {}, "key");
        // midi-on must state its velocity, while midi-off falls back to 0.
        const long velocity =
            args.integer(1, 0, 127, on ? std::nullopt : std::optional(0L), "velocity");
        const long channel = args.integer(2, 0, 15, 0, "channel");
        e = midi_event(status(on ? 0x90 : 0x80, channel), key, velocity);
    } else if (command == "cc") {
        const long controller = args.integer(0, 0, 127, {}, "controller");
        const long value = args.integer(1, 0, 127, {}, "value");
        e = midi_event(status(0xB0, args.integer(2, 0, 15, 0, "channel")), controller, value);
    } else if (command == "bend") {
        // Moves the range to 0..16383 and sends the low seven bits first. Bend 0 becomes 8192,
        // giving the data bytes 0 and 64.
        const long value = args.integer(0, -8192, 8191, {}, "bend") + 8192;
        e = midi_event(status(0xE0, args.integer(1, 0, 15, 0, "channel")), value & 0x7F,
                       value >> 7);
    } else if (command == "pressure") {
        const long value = args.integer(0, 0, 127, {}, "pressure");
        e = midi_event(status(0xD0, args.integer(1, 0, 15, 0, "channel")), value, 0);
    } else if (command == "midi") {
        std::array<long, 3> bytes{};
        for (std::size_t i = 0; i < 3; ++i) {
            // Base 16 without a prefix: "90" is 144, while "0x90" fails at the x.
            const auto value = parse_number<long>(args.word(i, "MIDI byte"), 16);
            if (!value || *value < 0 || *value > 255)
                throw LineError{"MIDI bytes are two hex digits each"};
            bytes[i] = *value;
        }
        if (bytes[0] < 0x80 || bytes[1] > 0x7F || bytes[2] > 0x7F)
            throw LineError{"a MIDI message is a status byte and two data bytes"};
        e = midi_event(static_cast<std::uint8_t>(bytes[0]), bytes[1], bytes[2]);
    } else { // param: max_arguments knows no other command
        e.event.kind = HostEventKind::param;
        // Both words stay text, since names and value texts can only be resolved with a plug-in at
        // hand.
        e.param = args.word(0, "parameter");
        e.value = args.word(1, "value");
    }
    return e;
}

// 0 for a command that does not exist.
std::size_t max_arguments(const std::string& command) {
    if (command == "on" || command == "off" || command == "midi-on" || command == "midi-off" ||
        command == "cc" || command == "midi")
        return 3;
    if (command == "choke" || command == "bend" || command == "pressure" || command == "param")
        return 2;
    return 0;
}

} // namespace

platform::base::Result<NoteScript> parse_note_script(std::string_view text, double sample_rate) {
    using R = platform::base::Result<NoteScript>;
    NoteScript script;
    std::size_t line_number = 0;
    while (!text.empty()) {
        // Counted before anything is skipped, so blank and comment lines are included and the
        // number matches an editor's.
        ++line_number;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        line = line.substr(0, line.find('#'));
        const auto words = split_words(line);
        if (words.empty())
            continue;
        const std::string where = "line " + std::to_string(line_number) + ": ";
        const auto frame = parse_time(words[0], sample_rate);
        if (!frame)
            return R::failure(where + "'" + words[0] +
                              "' is not a time (frames, or seconds with 's')");
        if (words.size() < 2)
            return R::failure(where + "missing command");
        if (words[1] == "end") {
            if (words.size() > 2)
                return R::failure(where + "end takes no arguments");
            // end adds no event and does not stop the parse: later lines are still read, and a
            // later end replaces this one.
            script.end_frame = *frame;
            continue;
        }
        try {
            ScriptEvent e = parse_command(words[1], Arguments(words), max_arguments(words[1]));
            e.frame = *frame;
            script.events.push_back(std::move(e));
        } catch (const LineError& error) {
            return R::failure(where + error.what);
        }
    }
    // Lines may be written in any order. The sort must be stable, because events at the same frame
    // are promised to keep their written order.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return R::success(std::move(script));
}

} // namespace vorlane::host
