#pragma once

// The unit steps the calculations convert by: module sizes and edging strips are typed in
// millimetres, screen sizes in metres; module power in watts, total power in kilowatts.
inline constexpr double millimetresPerMetre = 1000.0;
inline constexpr double wattsPerKilowatt = 1000.0;
