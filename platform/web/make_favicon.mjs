// Wraps a 32 x 32 PNG picture in an icon file: node make_favicon.mjs IN.png OUT.ico
import { readFileSync, writeFileSync } from 'node:fs';

const [input, output] = process.argv.slice(2);
const png = readFileSync(input);
const header = Buffer.alloc(22);
header.writeUInt16LE(0, 0);  // reserved
header.writeUInt16LE(1, 2);  // an icon
header.writeUInt16LE(1, 4);  // one picture
header.writeUInt8(32, 6);  // width
header.writeUInt8(32, 7);  // height
header.writeUInt8(0, 8);  // no palette
header.writeUInt8(0, 9);
header.writeUInt16LE(1, 10);  // planes
header.writeUInt16LE(32, 12);  // bits a pixel
header.writeUInt32LE(png.length, 14);
header.writeUInt32LE(header.length, 18);  // where the picture starts
writeFileSync(output, Buffer.concat([header, png]));
