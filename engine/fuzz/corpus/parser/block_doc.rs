/**
 * The value {0}
 *   is indented
 */
pub struct Block(u64);
