// The page's half of bench/web_ratio.sh: runs QUERY in headless Chromium, reads the bot's report from
// the console and sets it against the native one. Usage: node bench.mjs BUILD_DIR QUERY NATIVE_LINE
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from './serve.mjs';
import { launch, watchConsole } from './web_test.mjs';

const [buildDir, query, nativeLine] = process.argv.slice(2);
const report = /autoplay: levels won (\d+), lost (\d+), frames (\d+), sim_fps (\d+)/;
const native = nativeLine.match(report);
if (!native) throw new Error('no native report in: ' + nativeLine);
const server = await serve(buildDir);
const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'webfling-bench-'));
const context = await launch(userDataDir);
try {
  const page = await context.newPage();
  const log = watchConsole(page);
  await page.goto(`http://127.0.0.1:${server.address().port}/${query}`);
  const m = await log.waitFor(/^browser autoplay: /, 600000).then(() => log.lines.find((l) => report.test(l)).match(report));
  console.log('browser: ' + m[0]);
  if (m[3] !== native[3]) console.log(`note: the page ran ${m[3]} frames, the native build ${native[3]}`);
  console.log(`browser/native sim speed ratio: ${(Number(native[4]) / Number(m[4])).toFixed(2)}`);
} finally {
  await context.close();
  server.closeAllConnections();
  server.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}
process.exit(0);
