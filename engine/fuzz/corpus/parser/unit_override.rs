#[glossmark("nothing {{here}} at all")]
#[derive(Clone)]
struct Unit;
