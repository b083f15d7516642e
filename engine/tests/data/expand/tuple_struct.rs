/**
 * Pair of {0}
 * and {1:>8}
 */
struct Pair(u8, u16);
