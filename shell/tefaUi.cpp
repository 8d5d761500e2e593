#include "shell/tefaUi.h"

std::shared_ptr<tefaUi> tefaUi::create() {
    spr = std::make_shared<tefaUi>();
    return spr;
}
