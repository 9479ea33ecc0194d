#pragma once

// Real processes (store_worker) racing on one shared database, as the multi-process store
// tests start them.

#include <functional>
#include <string>
#include <vector>

#include "orva_core/process.h"

namespace orva::test {

// How many processes race in those tests.
inline constexpr int racing_workers = 8;

// How many writes each racing process makes. Fewer on Windows: under wine every commit's file
// locks are a round trip to the wine server, and eight processes making 500 each took 18 s on
// an idle machine and over 200 s on a busy one; 100 each still keep all eight contending.
int writes_per_racing_worker();

// A moment shortly ahead (milliseconds since the epoch, as text), so that processes started
// one after another begin together.
std::string start_soon();

// Runs one store_worker per index at once, with the arguments `args_of(index)`, and waits for
// all of them; their results in index order.
std::vector<process::Result> run_store_workers(
    int count, const std::function<std::vector<std::string>(int)>& args_of);

}  // namespace orva::test
