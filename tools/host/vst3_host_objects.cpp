/*
 * Implements the stream, parameter queues, event list and callbacks a VST3 plug-in calls on its
 * host. The stream works on a growing byte vector with one position shared by reading and writing.
 * The queues and the event list take their room in reserve or reset, and then refuse additions
 * once full instead of growing, so they can be filled on the audio thread. Callbacks are merely
 * recorded, for the host to look at later.
 */
#include "tools/host/vst3_host_objects.hpp"

#include <algorithm>
#include <cstring>

namespace vorlane::host {

namespace vst3 = platform::plugin::vst3;

// A negative request counts as 0, and a chunk of 0 means no limit. With a chunk of 16, a request
// for 100 moves 16.
std::size_t MemoryStream::limited(std::int32_t asked) const {
    const auto n = static_cast<std::size_t>(std::max<std::int32_t>(asked, 0));
    return chunk_ ? std::min(n, chunk_) : n;
}

vst3::TResult MemoryStream::read(void* buffer, std::int32_t num_bytes,
                                 std::int32_t* num_bytes_read) {
    if (buffer == nullptr || num_bytes < 0)
        return vst3::result_invalid_argument;
    // The position may lie past the end after a seek; the inner min then makes the remainder 0
    // instead of letting the unsigned subtraction wrap. With 10 bytes and the position at 8, a
    // request for 4 reads 2.
    const std::size_t n =
        std::min(limited(num_bytes), bytes_.size() - std::min(at_, bytes_.size()));
    if (n > 0)
        std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    if (num_bytes_read)
        *num_bytes_read = static_cast<std::int32_t>(n);
    // A short read, even one of 0 bytes at the end, still returns result_ok, so callers must go by
    // the count.
    return vst3::result_ok;
}

vst3::TResult MemoryStream::write(void* buffer, std::int32_t num_bytes,
                                  std::int32_t* num_bytes_written) {
    if (buffer == nullptr || num_bytes < 0)
        return vst3::result_invalid_argument;
    const std::size_t n = limited(num_bytes);
    // Writing inside the data overwrites it and keeps the bytes behind it. After a seek past the
    // end, resize fills the gap with zeros.
    if (at_ + n > bytes_.size())
        bytes_.resize(at_ + n);
    std::memcpy(bytes_.data() + at_, buffer, n);
    at_ += n;
    if (num_bytes_written)
        *num_bytes_written = static_cast<std::int32_t>(n);
    return vst3::result_ok;
}

vst3::TResult MemoryStream::seek(std::int64_t pos, std::int32_t mode, std::int64_t* result) {
    const auto base = mode == vst3::seek_set   ? 0
                      : mode == vst3::seek_cur ? static_cast<std::int64_t>(at_)
                      : mode == vst3::seek_end ? static_cast<std::int64_t>(bytes_.size())
                                               : -1;
    // An unknown mode has base -1 and is refused here, with the position left as it was. Going
    // past the end is allowed; seek_end with -4 on 10 bytes lands at 6.
    if (base < 0 || base + pos < 0)
        return vst3::result_invalid_argument;
    at_ = static_cast<std::size_t>(base + pos);
    if (result)
        *result = base + pos;
    return vst3::result_ok;
}

vst3::TResult MemoryStream::tell(std::int64_t* pos) {
    if (pos == nullptr)
        return vst3::result_invalid_argument;
    *pos = static_cast<std::int64_t>(at_);
    return vst3::result_ok;
}

void ParamValueQueue::reset(vst3::ParamId id, std::size_t capacity) {
    id_ = id;
    // clear keeps the storage, so resetting to a capacity the queue already has allocates nothing.
    points_.clear();
    points_.reserve(capacity);
}

vst3::TResult ParamValueQueue::get_point(std::int32_t index, std::int32_t& sample_offset,
                                         vst3::ParamValue& value) {
    if (index < 0 || static_cast<std::size_t>(index) >= points_.size())
        return vst3::result_invalid_argument;
    sample_offset = points_[static_cast<std::size_t>(index)].offset;
    value = points_[static_cast<std::size_t>(index)].value;
    return vst3::result_ok;
}

vst3::TResult ParamValueQueue::add_point(std::int32_t sample_offset, vst3::ParamValue value,
                                         std::int32_t& index) {
    // Refusing at capacity keeps push_back from allocating. Points stay in the order they were
    // added and are not sorted by offset.
    if (points_.size() == points_.capacity())
        return vst3::result_false;
    index = static_cast<std::int32_t>(points_.size());
    points_.push_back({sample_offset, value});
    return vst3::result_ok;
}

void ParameterChanges::reserve(std::size_t queues, std::size_t points_per_queue) {
    queues_.resize(queues);
    points_per_queue_ = points_per_queue;
    // Every queue gets its storage now, so that taking one later needs no allocation. The resize
    // above can move the queues, so pointers handed out earlier must not be used again.
    for (auto& queue : queues_)
        queue.reset(0, points_per_queue);
    used_ = 0;
}

bool ParameterChanges::add(vst3::ParamId id, std::int32_t offset, double value) {
    std::int32_t index = 0;
    vst3::IParamValueQueue* queue = add_parameter_data(id, index);
    // Fails either when a new id finds no free queue or when the id's queue has no room for
    // another point.
    return queue != nullptr && queue->add_point(offset, value, index) == vst3::result_ok;
}

vst3::IParamValueQueue* ParameterChanges::get_parameter_data(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= used_)
        return nullptr;
    return &queues_[static_cast<std::size_t>(index)];
}

vst3::IParamValueQueue* ParameterChanges::add_parameter_data(const vst3::ParamId& id,
                                                             std::int32_t& index) {
    // One queue per id: with two queues, ids 7, 9, 7 give indices 0, 1, 0, and a further id 11
    // gets null with index left untouched.
    for (std::size_t i = 0; i < used_; ++i)
        if (queues_[i].get_parameter_id() == id) {
            index = static_cast<std::int32_t>(i);
            return &queues_[i];
        }
    if (used_ == queues_.size())
        return nullptr;
    // The slot may still hold the id and points of an earlier round, so it is reset before it is
    // handed out.
    queues_[used_].reset(id, points_per_queue_);
    index = static_cast<std::int32_t>(used_);
    return &queues_[used_++];
}

vst3::TResult EventList::get_event(std::int32_t index, vst3::Event& e) {
    if (index < 0 || static_cast<std::size_t>(index) >= events_.size())
        return vst3::result_invalid_argument;
    e = events_[static_cast<std::size_t>(index)];
    return vst3::result_ok;
}

vst3::TResult EventList::add_event(vst3::Event& e) {
    if (events_.size() == events_.capacity())
        return vst3::result_out_of_memory;
    events_.push_back(e);
    return vst3::result_ok;
}

vst3::TResult HostApplication::get_name(vst3::String128 name) {
    const char16_t text[] = u"vorlane-host";
    // std::end lies past the terminating zero, so the zero is copied as well.
    std::copy(std::begin(text), std::end(text), name);
    return vst3::result_ok;
}

vst3::TResult HostApplication::create_instance(vst3::Tuid, vst3::Tuid, void** obj) {
    // The output is cleared so that a caller that overlooks the result code finds null rather than
    // an old pointer.
    if (obj)
        *obj = nullptr;
    return vst3::result_not_implemented;
}

vst3::TResult ComponentHandler::begin_edit(vst3::ParamId) {
    return vst3::result_ok;
}

vst3::TResult ComponentHandler::perform_edit(vst3::ParamId, vst3::ParamValue) {
    // Edits are counted here alone, so a gesture with three value changes between begin_edit and
    // end_edit counts as three.
    ++edits_;
    return vst3::result_ok;
}

vst3::TResult ComponentHandler::end_edit(vst3::ParamId) {
    return vst3::result_ok;
}

vst3::TResult ComponentHandler::restart_component(std::int32_t flags) {
    restarts_.push_back(flags);
    return vst3::result_ok;
}

} // namespace vorlane::host
