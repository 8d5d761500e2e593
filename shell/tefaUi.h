#pragma once
#include <memory>
// Native-layer overlays: the announcement board and the secret-realm entry.
class tefaUi {
public:
    static inline std::shared_ptr<tefaUi> spr;
    static std::shared_ptr<tefaUi> create();
};
