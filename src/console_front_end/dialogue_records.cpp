#include "dialogue_records.hpp"

namespace velmora {

namespace {

// The one told of each record; null in the console program.
constinit dialogue_observer observer = nullptr;

}  // namespace

void observe_dialogue(dialogue_observer new_observer) {
    observer = new_observer;
}

void tell_observer(const dialogue_record& record) {
    if (observer != nullptr) {
        observer(record);
    }
}

}  // namespace velmora
