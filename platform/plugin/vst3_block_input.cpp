/*
 * Turns a host's parameter queues and event list into two ordered streams without copying the
 * points out first. start sorts the queues into instrument changes and MIDI controllers;
 * next_event and take_event then merge controllers with notes, while next_change_timing and
 * apply_changes_through walk the changes. Queue and event pointers are kept without taking a
 * reference, so everything must be consumed while the host's lists are alive, and start must run
 * again for each call.
 */
#include "platform/plugin/vst3_block_input.hpp"

#include <algorithm>
#include <cmath>

namespace platform::plugin {

namespace {

// Marks the event list as the source; no controller queue can have this index, the largest
// std::size_t.
constexpr std::size_t kFromList = static_cast<std::size_t>(-1);

// A negative offset counts as the block's start; a bare cast would turn -1 into 4294967295.
std::uint32_t timing_of(std::int32_t sample_offset) {
    return static_cast<std::uint32_t>(std::max(sample_offset, 0));
}

std::uint32_t count_of(std::int32_t count) {
    return static_cast<std::uint32_t>(std::max(count, 0));
}

// Accepts note-ons and note-offs on bus 0 with a key in 0..127; the rest give no event.
std::optional<HostNoteEvent> note_of(const vst3::Event& e) {
    if (e.bus_index != 0) {
        return std::nullopt;
    }
    HostNoteEvent note{.timing = timing_of(e.sample_offset)};
    if (e.type == vst3::event_note_on) {
        note.kind = HostEventKind::NoteOn;
        note.channel = e.note_on.channel;
        note.key = e.note_on.pitch;
        note.value = e.note_on.velocity;
    } else if (e.type == vst3::event_note_off) {
        note.kind = HostEventKind::NoteOff;
        note.channel = e.note_off.channel;
        note.key = e.note_off.pitch;
        note.value = e.note_off.velocity;
    } else {
        return std::nullopt;
    }
    if (note.key < 0 || note.key > 127) {
        return std::nullopt;
    }
    return note;
}

// A point as a timing and a value in 0..1; none when the host gives none or not a number.
std::optional<std::pair<std::uint32_t, float>> point_at(vst3::IParamValueQueue* queue,
                                                        std::uint32_t index) {
    std::int32_t offset = 0;
    vst3::ParamValue value = 0.0;
    // The test for NaN has to come before the clamp: fmax(NaN, 0.0) is 0.0, so a bad point would
    // otherwise pass as a real zero. Finite values outside the range are clamped, 1.2 to 1.0.
    if (queue->get_point(static_cast<std::int32_t>(index), offset, value) != vst3::result_ok ||
        std::isnan(value)) {
        return std::nullopt;
    }
    return std::pair(timing_of(offset), static_cast<float>(std::fmin(std::fmax(value, 0.0), 1.0)));
}

} // namespace

// Reserving here lets start fill the vector on the audio thread without allocating.
Vst3BlockInput::Vst3BlockInput(const Vst3ParamTable& table) : table_(table) {
    change_queues_.reserve(table.size());
}

std::size_t Vst3BlockInput::start(vst3::IParameterChanges* changes, vst3::IEventList* events,
                                  std::span<std::atomic<float>> controller_values) {
    change_queues_.clear();
    controller_count_ = 0;
    std::size_t passed_over = 0;
    const std::int32_t count = changes != nullptr ? changes->get_parameter_count() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        vst3::IParamValueQueue* queue = changes->get_parameter_data(i);
        const Vst3Param* p = queue != nullptr ? table_.find(queue->get_parameter_id()) : nullptr;
        // Null queues and unknown ids are skipped without being counted in the result.
        if (p == nullptr) {
            continue;
        }
        QueueCursor cursor;
        cursor.queue = queue;
        cursor.param = p;
        cursor.points = count_of(queue->get_point_count());
        // Tests whether an index is present, not its value, so parameter 0 counts as an instrument
        // parameter too.
        if (p->list_index) {
            // A push_back at full capacity would reallocate, so the surplus queue is dropped and
            // counted.
            if (change_queues_.size() == change_queues_.capacity()) {
                ++passed_over;
                continue;
            }
            change_queues_.push_back(cursor);
            continue;
        }
        if (controller_count_ == controller_queues_.size()) {
            ++passed_over;
            continue;
        }
        // The value the controller is left at, for hosts that read it back.
        for (std::uint32_t k = cursor.points; k-- > 0;) {
            if (const auto point = point_at(queue, k)) {
                controller_values[Vst3ParamTable::controller_slot(*p)].store(
                    point->second, std::memory_order_relaxed);
                break;
            }
        }
        controller_queues_[controller_count_++] = cursor;
    }
    events_ = events;
    event_count_ = events != nullptr ? count_of(events->get_event_count()) : 0;
    listed_ = {};
    // Makes the next call merge afresh instead of handing out an event left from the previous
    // block.
    next_read_ = false;
    return passed_over;
}

const std::optional<Vst3BlockInput::Point>& Vst3BlockInput::peek(QueueCursor& cursor) {
    return cursor.place.peek(cursor.points,
                             [&cursor](std::uint32_t i) { return point_at(cursor.queue, i); });
}

const std::optional<HostNoteEvent>& Vst3BlockInput::peek_listed() {
    return listed_.peek(event_count_, [this](std::uint32_t i) -> std::optional<HostNoteEvent> {
        vst3::Event e{};
        if (events_->get_event(static_cast<std::int32_t>(i), e) != vst3::result_ok) {
            return std::nullopt;
        }
        return note_of(e);
    });
}

// Finds the earliest pending event and caches it, so repeated calls return the same one until
// take_event. The pointer refers to next_, which is overwritten by the first call after a
// take_event or start.
const HostNoteEvent* Vst3BlockInput::next_event() {
    if (!next_read_) {
        next_read_ = true;
        next_.reset();
        for (std::size_t q = 0; q < controller_count_; ++q) {
            QueueCursor& c = controller_queues_[q];
            // The strict comparison settles ties in favour of the earlier queue, and of
            // controllers over notes. With controllers at 64 and 32 and a note at 32, the order is
            // controller 32, note 32, controller 64.
            if (const auto& point = peek(c); point && (!next_ || point->first < next_->timing)) {
                next_ =
                    vst3_midi_controller_event(*c.param->controller, point->first, point->second);
                next_source_ = q;
            }
        }
        if (const auto& note = peek_listed(); note && (!next_ || note->timing < next_->timing)) {
            next_ = note;
            next_source_ = kFromList;
        }
    }
    return next_ ? &*next_ : nullptr;
}

// Calls next_event first so that next_source_ is current even when the caller has not looked. Only
// the source that won advances; the other heads stay for the next merge.
void Vst3BlockInput::take_event() {
    if (next_event() == nullptr) {
        return;
    }
    if (next_source_ == kFromList) {
        listed_.take();
    } else {
        controller_queues_[next_source_].place.take();
    }
    next_read_ = false;
}

std::optional<std::uint32_t> Vst3BlockInput::next_change_timing() {
    std::optional<std::uint32_t> next;
    for (QueueCursor& c : change_queues_) {
        if (const auto& point = peek(c); point && (!next || point->first < *next)) {
            next = point->first;
        }
    }
    return next;
}

// The bound is inclusive: with points at 0, 64 and 128, a timing of 64 applies the first two and
// leaves 128 for next_change_timing to report.
void Vst3BlockInput::apply_changes_through(std::uint32_t timing, ParamChangeSink& sink) {
    // Each queue is one parameter's, so queues may be applied one after another.
    for (QueueCursor& c : change_queues_) {
        for (const auto* point = &peek(c); *point && (*point)->first <= timing; point = &peek(c)) {
            sink.apply_param_change({(*point)->first, *c.param->list_index, (*point)->second});
            c.place.take();
        }
    }
}

} // namespace platform::plugin
