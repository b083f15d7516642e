// The raw string after the names never ends.
const NAMES: [&str; 2] = ["Zoë", "Łukasz"]; const OPEN: &str = r#"never
closed";
