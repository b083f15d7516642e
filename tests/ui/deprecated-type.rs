//@ run-pass
// A deprecated type, variant or field may derive Display: only uses outside
// the derive are the user's to allow.
#![deny(deprecated)]

use glossmark::Display;

/// old {size}
#[derive(Display)]
#[deprecated]
struct Old {
    size: u8,
}

#[derive(Display)]
#[deprecated(since = "0.2.0", note = "use Kind")]
enum OldKind {
    /// first {0}
    First(u8),
    /// second {retired}
    #[deprecated]
    Second {
        #[deprecated]
        retired: u8,
    },
}

#[allow(deprecated)]
fn main() {
    assert_eq!(Old { size: 3 }.to_string(), "old 3");
    assert_eq!(OldKind::First(1).to_string(), "first 1");
    assert_eq!(OldKind::Second { retired: 2 }.to_string(), "second 2");
}
