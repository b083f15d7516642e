mod errors {
    pub mod parse {
        use std::num::ParseIntError;

        /// Cannot parse the config
        #[derive(Debug, Display)]
        #[prefix_enum_doc_attributes]
        #[repr(u8)]
        pub enum ConfigError {
            /// the file is empty
            Empty,
            /// bad number {0}
            BadNumber(ParseIntError),
            /// line {line}, column {column}: {message:?}
            Syntax { line: u32, column: u32, message: String },
            /// {0} and {1} clash
            Clash(String, String),
            #[glossmark("unknown key {key}")]
            UnknownKey { key: String },
            /**
             * too deep
             */
            TooDeep = 9,
        }
    }
}
