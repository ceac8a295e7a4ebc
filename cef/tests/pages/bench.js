// Animation for the paint benchmark: calls `draw` on every animation
// frame, paints the frame's time into the top-left corner and reports the
// frames rasterised each second in the title ("raf:<count>"). The time is
// the epoch milliseconds modulo 65536, as four 16x16 grey blocks of one
// hex digit each (grey = digit * 16 + 8), which survives JPEG.
// With "?transparent" the page has no background of its own.
function bench(draw) {
  if (location.search === '?transparent') document.body.style.background = 'transparent';
  const stamp = document.getElementById('stamp').getContext('2d');
  let count = 0, second = performance.now();
  function frame(now) {
    draw(now);
    const t = Math.floor(performance.timeOrigin + now) % 65536;
    for (let k = 0; k < 4; ++k) {
      const grey = ((t >> (12 - 4 * k)) & 15) * 16 + 8;
      stamp.fillStyle = 'rgb(' + grey + ',' + grey + ',' + grey + ')';
      stamp.fillRect(16 * k, 0, 16, 16);
    }
    ++count;
    if (now - second >= 1000) {
      document.title = 'raf:' + count;
      count = 0;
      second = now;
    }
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
}
