#include "dialogue_records.hpp"

#include <cstddef>
#include <cstdio>

namespace velmora {

namespace {

// The one told of each record; null in the console program.
constinit dialogue_observer observer = nullptr;

// Writes the result's three numbers into the record as the result lines write them: the same
// conversion of the same doubles by the same C library, so the very bytes of the transcript.
// A number too long for its text, which "%6.3g" never gives, is left empty.
void write_result_texts(dialogue_record& record) {
    const std::array<double, 3> numbers = {record.result.start_fraction, record.result.end_fraction,
                                           record.result.ratio};
    for (std::size_t part = 0; part < numbers.size(); ++part) {
        result_text& text = record.result_texts.at(part);
        const int length = std::snprintf(text.data(), text.size(), "%6.3g", numbers.at(part));
        if (length < 0 || static_cast<std::size_t>(length) >= text.size()) {
            text.front() = '\0';
        }
    }
}

}  // namespace

void observe_dialogue(dialogue_observer new_observer) {
    observer = new_observer;
}

void tell_observer(dialogue_record record) {
    if (observer == nullptr) {
        return;
    }
    if (record.kind == record_kind::calculated) {
        write_result_texts(record);
    }
    observer(record);
}

}  // namespace velmora
