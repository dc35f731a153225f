// resvg (through npm's @resvg/resvg-js) as a command-line peer of the render tool, for
// the side-by-side benchmark: draws each input into OUT_DIR/NAME.png in one process.
//
//   RESVG_WIDTH=2000 NODE_PATH=<peers>/node_modules node resvg-render.js OUT_DIR IN.svg...
const { Resvg } = require('@resvg/resvg-js');
const fs = require('fs');
const path = require('path');

const [outDir, ...files] = process.argv.slice(2);
const width = process.env.RESVG_WIDTH ? Number(process.env.RESVG_WIDTH) : undefined;
let failed = 0;
for (const f of files) {
  try {
    const opts = { font: { loadSystemFonts: true, defaultFontFamily: 'DejaVu Sans' } };
    if (width) opts.fitTo = { mode: 'width', value: width };
    const png = new Resvg(fs.readFileSync(f), opts).render().asPng();
    fs.writeFileSync(path.join(outDir, path.basename(f, '.svg') + '.png'), png);
  } catch (e) {
    process.stderr.write(`resvg-render: ${f}: ${e.message}\n`);
    failed = 3;
  }
}
process.exit(failed);
