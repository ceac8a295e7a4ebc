postMessage('started');
onmessage = (event) => postMessage('dedicated ' + (event.data + 1));
