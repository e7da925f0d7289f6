// The reading: the stages of a click on the card icon, in their order.
#pragma once

#include "run/run_core.h"

namespace kelvora
{

class UpdateService;

void lireCarteVitale(RunCore& core, UpdateService& maj);

} // namespace kelvora
