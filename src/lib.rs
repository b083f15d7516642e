// The crate's documentation is its README, so that `cargo test` compiles
// every example in it. The README links to files beside it, which rustdoc
// cannot resolve; the first definition of a link wins, so these point
// rustdoc's links at the same files in the published package's source view.
// Only rustdoc reads them (`doc` when documenting, `doctest` when collecting
// the examples): a build that reads the README costs rustc 7% more. Other
// builds get a one-line summary, so that the crate still has docs.
#![cfg_attr(any(doc, doctest), doc = concat!("[CONTRIBUTING.md]: https://docs.rs/crate/glossmark/", env!("CARGO_PKG_VERSION"), "/source/CONTRIBUTING.md\n"))]
#![cfg_attr(any(doc, doctest), doc = concat!("[MEASUREMENTS.md]: https://docs.rs/crate/glossmark/", env!("CARGO_PKG_VERSION"), "/source/MEASUREMENTS.md\n"))]
#![cfg_attr(any(doc, doctest), doc = include_str!("../README.md"))]
#![cfg_attr(not(any(doc, doctest)), doc = "`#[derive(Display)]` from doc comments.")]

extern crate proc_macro;

use glossmark_bridge::{Engine, RawResult, RawToken};
use proc_macro::TokenStream;

// The engine's C entry points (engine/include/glossmark/engine.h), which the
// build script compiles and links into this crate. The bridge's `Engine`
// gives the types they must have, so a mismatch fails this crate's build.
extern "C" {
    fn glossmark_v1_derive(tokens: *const RawToken, token_count: usize, text: *const u8, text_len: usize) -> RawResult;
    fn glossmark_v1_free(result: *mut RawResult);
}

const ENGINE: Engine = Engine {
    derive: glossmark_v1_derive,
    free: glossmark_v1_free,
};

/// Derives `::core::fmt::Display` for a struct or an enum from doc comments.
///
/// A struct prints its doc comment, an enum the doc comment of the variant
/// that the value holds; `{field}` and `{0}` in a message print fields.
/// Helper attributes:
///
/// - `#[glossmark("...")]` on a struct, enum or variant: the message, in
///   place of the doc comment;
/// - `#[ignore_extra_doc_attributes]` on the struct, the enum or one
///   variant: several `///` lines are allowed, and the first is the message;
/// - `#[prefix_enum_doc_attributes]` on an enum: each variant prints the
///   enum's message, `": "` and its own message.
///
/// See the [crate documentation](crate) for the details.
#[proc_macro_derive(
    Display,
    attributes(ignore_extra_doc_attributes, prefix_enum_doc_attributes, glossmark)
)]
pub fn derive_error(input: TokenStream) -> TokenStream {
    // SAFETY: ENGINE holds the engine's own entry points, linked into this
    // crate by the build script.
    unsafe { glossmark_bridge::expand(input, &ENGINE) }
}
