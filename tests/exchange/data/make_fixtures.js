// Writes the presentations the import is tested against with pptxgenjs, then
// reshapes some of them the way other writers do (a line end inside a run,
// other prefixes, markup compatibility, a password). Run through
// make_fixtures.sh, which installs the packages into a temporary folder and
// adds the files LibreOffice writes.
'use strict';
const path = require('path');
const fs = require('fs');
const PptxGenJS = require('pptxgenjs');
const JSZip = require('jszip');
const officeCrypto = require('officecrypto-tool');

const out = process.argv[2] || __dirname;

async function deck(build) {
    const pptx = new PptxGenJS();
    build(pptx);
    return pptx.write({ outputType: 'nodebuffer' });
}

async function reshape(bytes, change) {
    const zip = await JSZip.loadAsync(bytes);
    await change(zip);
    // A fixed time keeps the files the same from one run to the next.
    const date = new Date(Date.UTC(2026, 0, 1, 12, 0, 0));
    zip.forEach((_, file) => { file.date = date; });
    return zip.generateAsync({ type: 'nodebuffer', compression: 'DEFLATE' });
}

async function edit(zip, name, change) {
    zip.file(name, change(await zip.file(name).async('string')));
}

// Two surtitles and a note. pptxgenjs writes the note's line end into its run
// as it stands; the slide texts are put into one run with a line end as a
// character reference, as other writers do.
function breaksDeck(pptx) {
    const first = pptx.addSlide();
    first.addText('Visível MARCA1', { x: 0.5, y: 0.5, w: 9, h: 1 });
    first.addNotes('Nota do encenador\nFOCON 120');
    const second = pptx.addSlide();
    second.addText('Um MARCA2', { x: 0.5, y: 0.5, w: 9, h: 1 });
}

// Three slides: a hidden cover, a surtitle with its notes, a [TIRA].
function plainDeck(pptx) {
    const cover = pptx.addSlide();
    cover.hidden = true;
    cover.addText([{ text: 'Carmen', options: { breakLine: true } }, { text: 'TMRV | 2026 | v3' }], { x: 0.5, y: 0.5, w: 9, h: 2 });
    const sub = pptx.addSlide();
    sub.addText([{ text: 'Toreador', options: { bold: true } }, { text: ', em guarda!' }], { x: 0.5, y: 4, w: 9, h: 1 });
    sub.addNotes('FOCON 7');
    pptx.addSlide();
}

// Every "p:", "a:" and "r:" prefix of the slides and the presentation renamed,
// and the slides' PresentationML made the default namespace.
function renamePrefixes(xml, presentationAsDefault) {
    let text = xml
        .replace(/xmlns:a=/g, 'xmlns:dml=').replace(/<(\/?)a:/g, '<$1dml:')
        .replace(/xmlns:r=/g, 'xmlns:rel=').replace(/ r:(id|embed|link)=/g, ' rel:$1=');
    if (presentationAsDefault)
        return text.replace(/xmlns:p=/g, 'xmlns=').replace(/<(\/?)p:/g, '<$1');
    return text.replace(/xmlns:p=/g, 'xmlns:pml=').replace(/<(\/?)p:/g, '<$1pml:');
}

// The surtitle's shape given twice: as a Choice that needs an extension
// namespace and as the Fallback, the way PowerPoint keeps shapes older
// readers cannot show.
function alternateShape(xml) {
    const start = xml.indexOf('<p:sp>');
    const end = xml.indexOf('</p:sp>', start) + '</p:sp>'.length;
    const shape = xml.slice(start, end);
    const choice = shape.replace('Toreador', 'Escolhido');
    return xml.slice(0, start)
        + '<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
        + '<mc:Choice xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main" Requires="a14">' + choice + '</mc:Choice>'
        + '<mc:Fallback>' + shape + '</mc:Fallback></mc:AlternateContent>' + xml.slice(end);
}

async function main() {
    const write = (name, bytes) => fs.writeFileSync(path.join(out, name), bytes);

    const breaks = await deck(breaksDeck);
    write('pptxgenjs_breaks.pptx', await reshape(breaks, async (zip) => {
        await edit(zip, 'ppt/slides/slide1.xml', (x) => x.replace('Visível MARCA1', 'Visível&#10;#! texto'));
        await edit(zip, 'ppt/slides/slide2.xml', (x) => x.replace('Um MARCA2', 'Um&#13;&#10;Dois'));
    }));

    const plain = await deck(plainDeck);
    write('pptxgenjs_plain.pptx', await reshape(plain, async () => {}));
    write('pptxgenjs_prefixes.pptx', await reshape(plain, async (zip) => {
        for (const name of Object.keys(zip.files).filter((n) => /^ppt\/(slides|notesSlides)\/[^/]+\.xml$/.test(n)))
            await edit(zip, name, (x) => renamePrefixes(x, name.startsWith('ppt/slides/')));
        await edit(zip, 'ppt/presentation.xml', (x) => renamePrefixes(x, false));
    }));
    write('pptxgenjs_alternate.pptx', await reshape(plain, async (zip) => {
        await edit(zip, 'ppt/slides/slide2.xml', alternateShape);
    }));

    write('pptxgenjs_password.pptx', await officeCrypto.encrypt(plain, { password: 'ensaio' }));
}

main().catch((error) => { console.error(error); process.exit(1); });
