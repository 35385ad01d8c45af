// Prints the median time of one "确定" press (layout with edging and power, current and cable,
// control cards), computed from the window's texts to the texts it shows.
//
//   bench_estimate_chain [presses]
//
// With a count, it only runs that many presses and prints nothing but the count, for
// `valgrind --tool=callgrind --toggle-collect=PressConfirm*` to count instructions per press.

#include "EstimateFixture.h"
#include "EstimatePresses.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

EstimateForm typicalForm() {
    EstimateForm form;
    const std::pair<const char16_t *, const char16_t *> texts[] = {
        {u"Combo1", u"户内全彩P10"}, {u"Text1(1)", u"5"},  {u"Text1(2)", u"3"},
        {u"Text8(1)", u"50"},        {u"Text8(2)", u"60"}, {u"Text8(3)", u"100"},
        {u"Combo6(0)", u"LXY"},      {u"Combo6(1)", u"1"}, {u"Combo6(2)", u"1"},
        {u"Combo6(3)", u"128"},      {u"Combo6(4)", u"8"},
    };
    for (const auto &[control, text] : texts)
        form.texts.insert(QString::fromUtf16(control), QString::fromUtf16(text));
    return form;
}

} // namespace

int main(int argc, char **argv) {
    // The worked example's module: 320 mm x 160 mm, pitch 10 mm, 12 modules per 5V40A supply.
    const ModuleFinder finder = FinderFor(ExampleModule());
    const EstimateForm form = typicalForm();
    qsizetype sink = 0;

    if (argc > 1) {
        const long presses = std::strtol(argv[1], nullptr, 10);
        for (long i = 0; i < presses; ++i)
            sink += PressConfirm(form, finder).writes.size();
        std::printf("%ld\n", presses);
        return sink == 0;
    }

    constexpr int batches = 101;
    constexpr int pressesPerBatch = 2000;
    std::vector<double> nanosecondsPerPress;
    for (int batch = 0; batch < batches; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < pressesPerBatch; ++i)
            sink += PressConfirm(form, finder).writes.size();
        const std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - start;
        nanosecondsPerPress.push_back(elapsed.count() / pressesPerBatch);
    }
    std::sort(nanosecondsPerPress.begin(), nanosecondsPerPress.end());
    std::printf("confirm_press_median_ns %.0f\n", nanosecondsPerPress[batches / 2]);
    std::printf("confirm_press_min_ns %.0f\n", nanosecondsPerPress.front());
    std::printf("writes_per_press %lld\n",
                static_cast<long long>(sink / batches / pressesPerBatch));
    return 0;
}
