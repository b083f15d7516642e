//! Prints what every generated value displays, one value per line (in
//! `Debug` form, so that a line feed in a message stays on its line), and
//! fails when a value prints anything but its expected text.

mod types {
    include!(concat!(env!("OUT_DIR"), "/types.rs"));
}

use std::io::Write;
use std::process::ExitCode;

fn main() -> ExitCode {
    types::check_uninhabited();
    let stdout = std::io::stdout();
    let mut out = stdout.lock();
    let mut mismatches = 0;
    for (got, want) in types::cases() {
        writeln!(out, "{:?}", got).expect("write to stdout");
        if got != want {
            eprintln!("printed {:?}, expected {:?}", got, want);
            mismatches += 1;
        }
    }
    if mismatches == 0 {
        ExitCode::SUCCESS
    } else {
        eprintln!("{} values printed the wrong text", mismatches);
        ExitCode::FAILURE
    }
}
