// Temporary folders for the browser's tests.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// A fresh folder under the system's temporary folder.
export const scratchFolder = (name) => mkdtempSync(join(tmpdir(), `vortelan-${name}-`));

// A folder and everything in it.
export const removeFolder = (path) => rmSync(path, { recursive: true, force: true });
